#include "CSaveProgressDlg.h"

#include <algorithm>

#include "ControlText.h"
#include "FileRowText.h"
#include "ResourceIds.h"
#include "platform/dialog/CDataExchange.h"
#include "platform/dialog/ResourceModule.h"
#include "platform/dialog/WindowSystem.h"
#include "platform/text/CodePage.h"
#include "recover/CRecoverJob.h"
#include "recover/CRecoverPlanner.h"

namespace {

// The bar's range: bytes outnumber an int.
constexpr int kProgressSteps = 1000;
constexpr double kBytesPerMegabyte = 1e6;
// Before this much time has gone, a rate says nothing yet.
constexpr double kFirstRateSeconds = 0.5;

}  // namespace

CSaveProgressDlg::CSaveProgressDlg(CWnd* owner) : CDialog(IDD_SAVE_PROGRESS, owner) {}

void CSaveProgressDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SAVE_PROGRESS, m_progress);
}

void CSaveProgressDlg::OnCancel()
{
    // During the save this ends the loop of Run at its next step.
    EndDialog(IDCANCEL);
}

void CSaveProgressDlg::ShowProgress(const CRecoverJob& job)
{
    const RecoverProgress progress = job.GetProgress();
    m_progress.SetRange32(0, kProgressSteps);
    const std::uint64_t done = std::min(progress.bytesDone, progress.bytesTotal);
    m_progress.SetPos(progress.bytesTotal == 0 ? (progress.done ? kProgressSteps : 0)
                                               : static_cast<int>(static_cast<double>(done) * kProgressSteps /
                                                                  static_cast<double>(progress.bytesTotal)));
    if (!job.GetSaved().empty()) {
        // The walk's and the report's path is UTF-8; the window shows code
        // page 932 with a name's control characters visible.
        CString line = ResourceText("保存中: ");
        line += ShowControls(Utf8ToMultiByte(job.GetSaved().back().path));
        SetControlText(*this, IDC_SAVE_PROGRESS_FILE, line);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
    const double rate = seconds >= kFirstRateSeconds ? static_cast<double>(done) / kBytesPerMegabyte / seconds : 0;
    CString line = CString::Format("%I64u / %I64u ", progress.filesDone, progress.filesTotal);
    line += ResourceText("ファイル、");
    line += CString::Format("%.1f / %.1f MB", static_cast<double>(done) / kBytesPerMegabyte,
                            static_cast<double>(progress.bytesTotal) / kBytesPerMegabyte);
    if (rate > 0) {
        line += CString::Format("  %.1f MB/s", rate);
        const double left = static_cast<double>(progress.bytesTotal - done) / kBytesPerMegabyte / rate;
        line += ResourceText("  残り ") + CString::Format("%.0f", left) + ResourceText(" 秒");
    }
    if (progress.unreadableBytes > 0) {
        line += ResourceText("  読めない ");
        line += CString::Format("%I64u", progress.unreadableBytes);
        line += ResourceText(" バイト");
    }
    SetControlText(*this, IDC_SAVE_PROGRESS_TEXT, line);
}

bool CSaveProgressDlg::Plan(CRecoverPlanner& planner, const std::vector<std::uint32_t>& rows,
                            std::vector<FilePlan>& plans)
{
    IWindowSystem* system = GetWindowSystem();
    system->BeginBusy(m_hWnd);
    m_progress.SetRange32(0, kProgressSteps);
    bool stopped = false;
    for (std::size_t i = 0; i < rows.size() && !stopped; ++i) {
        if (!planner.BeginTree(rows[i], true))
            continue;
        const double rowsOfTree = static_cast<double>(std::max<std::uint64_t>(planner.GetTreeRowsLeft(), 1));
        for (bool more = true; more && !stopped;) {
            more = planner.StepTree(plans);
            // Each row chosen is an equal part of the bar.
            const double ofTree = 1.0 - static_cast<double>(planner.GetTreeRowsLeft()) / rowsOfTree;
            m_progress.SetPos(static_cast<int>((static_cast<double>(i) + ofTree) * kProgressSteps /
                                               static_cast<double>(rows.size())));
            CString line = ResourceText("保存するものを調べています: ");
            line += CString::Format("%I64u", static_cast<std::uint64_t>(plans.size()));
            line += ResourceText(" 個");
            SetControlText(*this, IDC_SAVE_PROGRESS_TEXT, line);
            // 中止, Esc and the close box reach OnCancel here, as during the save.
            stopped = !system->PumpBusy() || HasEnded();
        }
    }
    system->EndBusy();
    return !stopped;
}

bool CSaveProgressDlg::Run(CRecoverJob& job)
{
    IWindowSystem* system = GetWindowSystem();
    m_started = std::chrono::steady_clock::now();
    system->BeginBusy(m_hWnd);
    ShowProgress(job);
    bool stopped = false;
    for (bool more = true; more;) {
        more = job.Step();
        ShowProgress(job);
        // 中止, Esc and the close box reach OnCancel here; closing another
        // window ends the program, and the save with it.
        if (!system->PumpBusy() || HasEnded()) {
            if (more)
                job.Stop();
            stopped = more;
            break;
        }
    }
    system->EndBusy();
    ShowProgress(job);
    // A stop that gave up a read ended the job inside its step.
    return !stopped && !job.GetProgress().stopped;
}

void CSaveProgressDlg::ShowResult(const CString& line)
{
    SetControlText(*this, IDC_SAVE_PROGRESS_RESULT, line);
    SetControlText(*this, IDCANCEL, ResourceText("閉じる"));
}
