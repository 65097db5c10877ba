#pragma once

#include <cstdint>

#include "platform/dialog/CComboBox.h"
#include "platform/dialog/CDialog.h"
#include "platform/text/CString.h"
#include "recover/RecoverPlan.h"

class IVolumeView;

// The main window's save, modal: the chain from a cluster (the one shown)
// with an optional size in bytes; a range of the drive from an address for
// a length or to an address (hexadecimal, as the address box takes them);
// or the whole volume or the whole drive as one image file. Each choice has
// its button, which asks for the file to write and saves it.
class CSaveDlg : public CDialog {
public:
    CSaveDlg(IVolumeView& view, CWnd* owner);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    const CMessageMap* GetMessageMap() const override;
    // Enter in a field presses nothing: each choice has its own button.
    void OnOK() override {}

private:
    void OnSaveChain();
    void OnSaveRange();
    void OnSaveImage();
    // Asks where to write `plan` (its target offered as the name) and saves
    // it there; the window closes once the save ran.
    void SaveAs(FilePlan plan);
    void Complain(const char* utf8);

    IVolumeView& m_view;
    CString m_cluster;
    CString m_chainSize;
    CString m_rangeStart;
    CString m_rangeEnd;
    CComboBox m_rangeHow;
    CComboBox m_imageWhat;
};
