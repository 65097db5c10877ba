#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "check/CheckFinding.h"
#include "platform/dialog/CDialog.h"
#include "platform/dialog/CListCtrl.h"
#include "platform/dialog/CProgressCtrl.h"
#include "platform/text/CString.h"
#include "VolumeView.h"

class CDiskWalkSource;
class CLoggedWalkSource;
class CVolumeCheck;
struct CheckProgress;

// The check window: every fault of the volume on display, one row a finding
// in address order (its severity, address, cluster, path and what is
// wrong), counted by severity above with the time the check took; choosing
// a row shows its bytes in the main window as what they are. Modeless,
// owned by the main window, which opens it (Create, then Check). The check
// runs in steps on the device worker with its progress and rate shown; 中止,
// Esc and the close box stop it. Another volume shown is checked afresh, as
// the files window walks it afresh.
class CCheckDlg : public CDialog, private IVolumeListener {
public:
    CCheckDlg(IVolumeView& view, CWnd* owner);
    ~CCheckDlg() override;

    // Checks the volume on display, with the main window's input held
    // meanwhile, then lists what was found.
    void Check();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    const CMessageMap* GetMessageMap() const override;
    void OnOK() override;
    void OnCancel() override;

private:
    enum Column { kSeverity, kAddress, kCluster, kPath, kMessage, kColumnCount };

    void OnGetDispInfo(NMHDR* header, LRESULT* result);
    void OnItemActivate(NMHDR* header, LRESULT* result);
    void OnCheckAgain();

    void OnPageShown(std::int64_t address) override;
    void OnVolumeChanged() override;

    bool IsOpen() const { return GetSafeHwnd() != nullptr && !HasEnded(); }
    // Runs the check to its end or its stop; false when the program is
    // closing and the window must be left alone.
    bool RunSteps(bool& stopped);
    void Forget();
    void ShowProgress(const CheckProgress& progress, std::chrono::duration<double> took, bool stopped);
    void ShowSummary(std::chrono::duration<double> took, bool stopped, bool complete);
    CString CellText(const CheckFinding& finding, int column) const;

    IVolumeView& m_owner;
    CListCtrl m_list;
    CProgressCtrl m_progress;
    // The check and what it reads through, made for each check.
    std::unique_ptr<CDiskWalkSource> m_source;
    std::unique_ptr<CLoggedWalkSource> m_reads;
    std::unique_ptr<CVolumeCheck> m_check;
    // What was found, by address; the window's own copy, kept when the
    // check and its sectors are let go.
    std::vector<CheckFinding> m_findings;
    std::uint32_t m_bytesPerSector = 0;
    CString m_cell;  // the text the list was last pointed at
    bool m_running = false;
    bool m_stopRequested = false;
};
