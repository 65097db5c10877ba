#pragma once

#include <vector>

#include "WinTypes.h"
#include "platform/CString.h"

// While one lives, message boxes are not shown: each is recorded and
// answered at once with the given button, so that tests can run the program
// without a person to click.
class CMessageBoxRecorder {
public:
    struct Record {
        HWND owner = nullptr;
        CString text;
        CString caption;
        UINT type = 0;
        HWND focusWhenShown = nullptr;
    };

    explicit CMessageBoxRecorder(int answer = IDOK);
    ~CMessageBoxRecorder();
    CMessageBoxRecorder(const CMessageBoxRecorder&) = delete;
    CMessageBoxRecorder& operator=(const CMessageBoxRecorder&) = delete;

    const std::vector<Record>& GetRecords() const { return m_records; }
    void Clear() { m_records.clear(); }
    void SetAnswer(int answer) { m_answer = answer; }

    // Called by the framework in place of showing the box.
    static CMessageBoxRecorder* Active();
    int Answer(Record record);

private:
    std::vector<Record> m_records;
    int m_answer;
    CMessageBoxRecorder* m_previous;
};
