#pragma once

#include <vector>

#include "ForwardingWindowSystem.h"
#include "platform/text/CString.h"
#include "platform/dialog/WinTypes.h"

// While one lives, message boxes are not shown: each is recorded and
// answered at once with the given button, so that tests can run the program
// without a person to click.
class CMessageBoxRecorder final : public ForwardingWindowSystem {
public:
    struct Record {
        HWND owner = nullptr;
        CString text;
        CString caption;
        UINT type = 0;
        HWND focusWhenShown = nullptr;
    };

    explicit CMessageBoxRecorder(int answer = IDOK) : m_answer(answer) {}

    const std::vector<Record>& GetRecords() const { return m_records; }
    void Clear() { m_records.clear(); }
    void SetAnswer(int answer) { m_answer = answer; }

    // Answers with the button whose result is the given answer, or the box's
    // default button when it has none such.
    int ShowMessageBox(HWND owner, const MessageBoxRequest& box) override;

private:
    std::vector<Record> m_records;
    int m_answer;
};
