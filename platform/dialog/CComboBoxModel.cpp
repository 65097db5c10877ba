/*
 * Keeps a combo box's texts in insertion or sorted order, with the selection as an index into
 * them. Sorting and prefix search both go through Folded, which decodes to UTF-16 and folds each
 * unit, so they agree on which letters are equal. AddString moves the index when it inserts at or
 * before the selected item.
 */
#include "CComboBoxModel.h"

#include <algorithm>
#include <string>

#include "WinTypes.h"
#include "platform/text/CodePage.h"

namespace {

// The simple case folding of every letter code page 932 can hold: ASCII,
// Greek, Cyrillic, the Roman numerals and the fullwidth Latin letters.
char16_t Fold(char16_t c)
{
    // Capitals and small letters lie 0x20 apart in these ranges, as 'A' 0x41 and 'a' 0x61 do;
    // 0x03A2 is an unassigned gap among the Greek capitals.
    if ((c >= u'A' && c <= u'Z') || (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0x0391 && c <= 0x03A9 && c != 0x03A2) ||
        (c >= 0x0410 && c <= 0x042F))
        return static_cast<char16_t>(c + 0x20);
    if (c == 0x0401)
        return 0x0451;
    if (c >= 0x2160 && c <= 0x216F)
        return static_cast<char16_t>(c + 0x10);
    return c;
}

std::u16string Folded(const CString& text)
{
    std::u16string wide = MultiByteToUnicode(text.View());
    std::transform(wide.begin(), wide.end(), wide.begin(), Fold);
    return wide;
}

}  // namespace

int CComboBoxModel::CompareNoCase(const CString& a, const CString& b)
{
    return Folded(a).compare(Folded(b));
}

bool CComboBoxModel::StartsWithNoCase(const CString& text, const CString& prefix)
{
    return Folded(text).starts_with(Folded(prefix));
}

int CComboBoxModel::AddString(const CString& text)
{
    auto at = m_items.end();
    if (m_sorted)
        at = std::upper_bound(m_items.begin(), m_items.end(), text,
                              [](const CString& a, const CString& b) { return CompareNoCase(a, b) < 0; });
    const auto index = static_cast<int>(at - m_items.begin());
    m_items.insert(at, text);
    // With item 1 selected, an insertion at 0 or 1 pushes that item to 2, so the index must follow
    // it.
    if (m_selection >= index)
        ++m_selection;
    else if (m_editable && m_items.size() == 1)
        m_selection = 0;
    return index;
}

int CComboBoxModel::CurrentSelection(const CString& fieldText) const
{
    if (m_selection < 0)
        return CB_ERR;
    if (m_editable && !(fieldText == Item(m_selection)))
        return CB_ERR;
    return m_selection;
}

int CComboBoxModel::SetSelection(int index)
{
    if (index < 0 || index >= Count()) {
        m_selection = -1;
        return CB_ERR;
    }
    m_selection = index;
    return index;
}

int CComboBoxModel::SelectString(int startAfter, const CString& prefix)
{
    const int count = Count();
    if (count == 0)
        return CB_ERR;
    // With 3 items and startAfter 1 the order is 2, 0, 1, so the start item itself is tried last;
    // startAfter 2 gives 3, which the modulo turns into 0.
    const int first = startAfter < 0 || startAfter >= count ? 0 : startAfter + 1;
    for (int step = 0; step < count; ++step) {
        const int index = (first + step) % count;
        if (StartsWithNoCase(Item(index), prefix)) {
            m_selection = index;
            return index;
        }
    }
    return CB_ERR;
}

bool CComboBoxModel::ItemText(int index, CString& text) const
{
    if (index < 0 || index >= Count())
        return false;
    text = Item(index);
    return true;
}
