#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/dialog/CDialog.h"
#include "platform/dialog/CProgressCtrl.h"
#include "platform/text/CString.h"

class CRecoverJob;
class CRecoverPlanner;
struct FilePlan;
struct RecoverProgress;

// A save under way, in a small window of its own: the file being written,
// the bar, the bytes with the rate and the time left, and 中止. The job
// steps on the calling thread, its reads going through the device worker,
// with the input of the other windows held meanwhile (as the files window
// walks a volume). 中止, Esc and the close box stop it; what was written
// stays. At the end it shows what was saved and where the report is.
class CSaveProgressDlg : public CDialog {
public:
    explicit CSaveProgressDlg(CWnd* owner);

    // Plans each of `rows` with everything below it (deleted rows too), in
    // steps, showing how far the planning is; false when the user stopped
    // it, and nothing is to be saved then.
    bool Plan(CRecoverPlanner& planner, const std::vector<std::uint32_t>& rows, std::vector<FilePlan>& plans);
    // Steps the started job to its end, or until the user stops it; false
    // when stopped.
    bool Run(CRecoverJob& job);
    // The closing line: what was saved, what is incomplete or guessed, and
    // where the report is. 中止 becomes 閉じる.
    void ShowResult(const CString& line);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override {}
    void OnCancel() override;

private:
    void ShowProgress(const CRecoverJob& job);

    CProgressCtrl m_progress;
    std::chrono::steady_clock::time_point m_started;
};
