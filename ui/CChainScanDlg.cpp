#include "CChainScanDlg.h"

#include <algorithm>

#include "ResourceIds.h"
#include "platform/dialog/CDataExchange.h"
#include "platform/dialog/ResourceModule.h"
#include "platform/dialog/WindowSystem.h"

namespace {

// The bar's range: entries can outnumber an int.
constexpr int kProgressSteps = 1000;

}  // namespace

CChainScanDlg::CChainScanDlg(CWnd* owner) : CDialog(IDD_CHAIN_SCAN, owner) {}

void CChainScanDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CHAIN_SCAN_PROGRESS, m_progress);
}

void CChainScanDlg::OnCancel()
{
    // During the scan this ends the loop of Run at its next step.
    EndDialog(IDCANCEL);
}

void CChainScanDlg::ShowProgress(const CChainSteps& steps)
{
    const auto [scanned, total] = steps.GetScanProgress();
    m_progress.SetRange32(0, kProgressSteps);
    m_progress.SetPos(total == 0 ? kProgressSteps
                                 : static_cast<int>(std::min<std::uint64_t>(scanned, total) * kProgressSteps / total));
    CString line = ResourceText("FAT1 を調べています: ");
    line += CString::Format("%I64u / %I64u ", scanned, total);
    line += ResourceText("エントリ、読めないセクタ ");
    line += CString::Format("%I64u", steps.GetUnreadableSectorCount());
    if (steps.IsUnreadableCountCut())
        line += ResourceText(" 以上");
    if (CWnd* text = GetDlgItem(IDC_CHAIN_SCAN_TEXT))
        text->SetWindowText(line);
}

CChainSteps::Search CChainScanDlg::Run(CChainSteps& steps, std::uint32_t& previous, bool& stopped)
{
    stopped = false;
    IWindowSystem* system = GetWindowSystem();
    system->BeginBusy(m_hWnd);
    CChainSteps::Search search = CChainSteps::Search::kRunning;
    ShowProgress(steps);
    while (search == CChainSteps::Search::kRunning) {
        search = steps.StepPrevious(previous);
        ShowProgress(steps);
        // Esc, 中止 and the close box reach OnCancel here; closing another
        // window ends the program, and the scan with it.
        if (!system->PumpBusy() || HasEnded()) {
            if (search == CChainSteps::Search::kRunning)
                steps.StopPrevious();
            stopped = true;
            search = CChainSteps::Search::kNone;
        }
    }
    system->EndBusy();
    return search;
}
