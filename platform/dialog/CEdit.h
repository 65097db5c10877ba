#pragma once

#include <span>

#include "CEditModel.h"
#include "CWnd.h"

// A single-line or multi-line edit.
class CEdit : public CWnd {
public:
    // Selects the characters from `start` up to `end`; an end of -1 means
    // to the end of the text.
    void SetSel(int start, int end);
    // Shows these ranges of a multi-line edit's text marked, apart from its
    // selection, until other marks or another text come; none clears them.
    void SetMarks(std::span<const EditMark> marks);
};
