#pragma once

#include "CWnd.h"

// A combo box: a drop-down list, or an edit field with a list.
class CComboBox : public CWnd {
public:
    // Appends the text, or inserts it in order in a sorted list; returns
    // its index.
    int AddString(const char* text);
    int GetCount() const;
    int GetCurSel() const;  // CB_ERR when nothing is selected
    int SetCurSel(int index);
    // Selects the first entry after `startAfter` (-1: from the top, going
    // round) that begins with `text`, letters in any case. Returns its index,
    // or CB_ERR and leaves the selection when none does.
    int SelectString(int startAfter, const char* text);
    // The text of entry `index`; its length, or CB_ERR.
    int GetLBText(int index, CString& text) const;
};
