#pragma once

#include <vector>

#include "platform/text/CString.h"

// A combo box's list and selection. A sorted box keeps its items in order,
// compared without regard to case; an editable one has a field the user
// types into, which counts as a selection only while it shows the selected
// item's text. Texts are code page 932.
class CComboBoxModel {
public:
    CComboBoxModel(bool sorted, bool editable) : m_sorted(sorted), m_editable(editable) {}

    bool Editable() const { return m_editable; }
    int Count() const { return static_cast<int>(m_items.size()); }
    const CString& Item(int index) const { return m_items[static_cast<std::size_t>(index)]; }

    // CB_ADDSTRING: the new item's index; in a sorted box, after the items
    // that compare equal. Adding to a list with nothing selected selects
    // nothing; the first item added to an editable box goes into its field.
    int AddString(const CString& text);
    // The selected item, or -1; for an editable box, only when `fieldText`
    // is that item's text (CB_GETCURSEL, which gives CB_ERR for -1).
    int Selection() const { return m_selection; }
    int CurrentSelection(const CString& fieldText) const;
    // CB_SETCURSEL: the index, or CB_ERR (and nothing selected) when out of
    // range.
    int SetSelection(int index);
    // CB_SELECTSTRING: selects the first item after `startAfter` (wrapping
    // round; -1 or out of range: from the top) that begins with `prefix`,
    // case aside; its index, or CB_ERR with the selection left alone.
    int SelectString(int startAfter, const CString& prefix);
    // CB_GETLBTEXT: false when `index` is out of range.
    bool ItemText(int index, CString& text) const;

    // Compares texts as a sorted box does: case folded, by character.
    static int CompareNoCase(const CString& a, const CString& b);
    static bool StartsWithNoCase(const CString& text, const CString& prefix);

private:
    bool m_sorted;
    bool m_editable;
    std::vector<CString> m_items;
    int m_selection = -1;
};
