#pragma once

#include <cstdint>

#include "files/CChainSteps.h"
#include "platform/dialog/CDialog.h"
#include "platform/dialog/CProgressCtrl.h"

// The scan of FAT1 for the cluster before the one shown, in a small window
// of its own while it takes a while: how far it has come, the unreadable
// FAT sectors, and 中止. Esc or the close box stop it too; meanwhile the
// keys typed in other windows wait, and are handled once it ends.
class CChainScanDlg : public CDialog {
public:
    explicit CChainScanDlg(CWnd* owner);

    // Steps the search that `steps` has begun to its end, or until the user
    // stops it: then the search is given up and `stopped` is true.
    CChainSteps::Search Run(CChainSteps& steps, std::uint32_t& previous, bool& stopped);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override {}
    void OnCancel() override;

private:
    void ShowProgress(const CChainSteps& steps);

    CProgressCtrl m_progress;
};
