#pragma once

#include "platform/text/CString.h"

// An edit's selected text, in positions of the text as the edit shows it:
// one per character of code page 932, one for each "\r\n" line break.
class CEditModel {
public:
    // EM_SETSEL for an edit showing `text`: `end` -1 or beyond the text
    // means its end, and both ends stay within the text. An end before the
    // start selects backwards, the caret at `end`.
    void SetSelection(const CString& text, int start, int end);
    int SelectionStart() const { return m_start; }
    int SelectionEnd() const { return m_end; }

    // The number of positions in `text`.
    static int ShownLength(const CString& text);

private:
    int m_start = 0;
    int m_end = 0;
};
