#pragma once

#include "platform/dialog/CDialog.h"
#include "platform/text/CString.h"
#include "recover/RecoverDestination.h"

// The question a save asks when a name exists in the destination already:
// replace it, keep both (the new file gets " (2)"), or skip the file; and
// whether the same answer holds for every name that follows. Esc or the
// close box give the whole save up before anything is written.
class CSaveConflictDlg : public CDialog {
public:
    // `shownName` is the name as it shows: code page 932, control
    // characters visible.
    CSaveConflictDlg(const CString& shownName, CWnd* owner);

    // After DoModal gave IDOK.
    IRecoverDestination::Conflict GetAnswer() const { return m_answer; }
    bool AppliesToAll() const { return m_forAll != 0; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    const CMessageMap* GetMessageMap() const override;
    // Enter presses the default button, 両方残す: nothing is lost that way.
    void OnOK() override { Answer(IRecoverDestination::Conflict::kKeepBoth); }

private:
    void OnReplace() { Answer(IRecoverDestination::Conflict::kReplace); }
    void OnKeepBoth() { Answer(IRecoverDestination::Conflict::kKeepBoth); }
    void OnSkip() { Answer(IRecoverDestination::Conflict::kSkip); }
    void Answer(IRecoverDestination::Conflict answer);

    CString m_shownName;
    IRecoverDestination::Conflict m_answer = IRecoverDestination::Conflict::kKeepBoth;
    int m_forAll = 0;
};
