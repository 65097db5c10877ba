#pragma once

#include <span>
#include <vector>

#include "platform/text/CString.h"

// A range [start, end) of an edit's positions.
struct EditMark {
    int start = 0;
    int end = 0;
    bool operator==(const EditMark&) const = default;
};

// An edit's selected text, in positions of the text as the edit shows it:
// one per character of code page 932, one for each "\r\n" line break; and
// the ranges a multi-line edit shows marked, drawn as a selection is but
// kept apart from it, so that several pieces of the text (a field's digits
// and its characters on each row it spans) stand out at once while the
// caret stays the user's.
class CEditModel {
public:
    // EM_SETSEL for an edit showing `text`: `end` -1 or beyond the text
    // means its end, and both ends stay within the text. An end before the
    // start selects backwards, the caret at `end`.
    void SetSelection(const CString& text, int start, int end);
    int SelectionStart() const { return m_start; }
    int SelectionEnd() const { return m_end; }

    // The marks for an edit showing `text`, each cut to the text; empty
    // ones are dropped.
    void SetMarks(const CString& text, std::span<const EditMark> marks);
    const std::vector<EditMark>& Marks() const { return m_marks; }
    // A new text: the caret at its start, nothing selected or marked, as
    // the desktop's edit does on a text of its own. True when marks went.
    bool ForgetText();

    // The number of positions in `text`.
    static int ShownLength(const CString& text);

private:
    int m_start = 0;
    int m_end = 0;
    std::vector<EditMark> m_marks;
};
