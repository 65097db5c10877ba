#pragma once

#include <cstddef>

#include "platform/dialog/CDialog.h"
#include "platform/dialog/CListCtrl.h"
#include "recover/RecoverPlan.h"

// The first clusters a deleted FAT32 file may start at, when deletion
// cleared the high word of its first cluster: one row a candidate, best
// first, with what ranks it (free in the FAT, first bytes as its extension
// expects, the free clusters from it on). The one the plan uses is
// selected; the user may take another.
class CSaveCandidateDlg : public CDialog {
public:
    CSaveCandidateDlg(const FilePlan& plan, CWnd* owner);

    // After DoModal gave IDOK: the index of the candidate chosen.
    std::size_t GetChosen() const { return m_chosen; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    const CMessageMap* GetMessageMap() const override;
    void OnOK() override;

private:
    void OnItemActivate(NMHDR* header, LRESULT* result);

    const FilePlan& m_plan;
    CListCtrl m_list;
    std::size_t m_chosen = 0;
};
