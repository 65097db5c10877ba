#pragma once

#include "CWnd.h"

// A single-line or multi-line edit.
class CEdit : public CWnd {
public:
    // Selects the characters from `start` up to `end`; an end of -1 means
    // to the end of the text.
    void SetSel(int start, int end);
};
