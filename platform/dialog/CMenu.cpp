/*
 * Keeps menu items in the order they were appended and, once attached as a window's system menu,
 * hands the dialog manager the full list after each append.
 */
#include "CMenu.h"

#include <utility>

#include "CDialogManager.h"

BOOL CMenu::AppendMenu(UINT flags, UINT id, const char* text)
{
    // A separator drops any id and text given with it. Any other item without text is refused
    // before anything is stored or passed on.
    if ((flags & MF_SEPARATOR) != 0)
        m_items.push_back({MF_SEPARATOR, 0, {}});
    else if (text != nullptr)
        m_items.push_back({flags, id, CString(text)});
    else
        return FALSE;
    if (m_systemMenuOf != nullptr && AfxGetDialogManager() != nullptr)
        AfxGetDialogManager()->SetSystemMenu(m_systemMenuOf, m_items);
    return TRUE;
}

UINT CMenu::GetMenuItemID(int position) const
{
    if (position < 0 || position >= GetMenuItemCount())
        return static_cast<UINT>(-1);
    return m_items[static_cast<std::size_t>(position)].id;
}

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const
{
    text.Empty();
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        // Positions count separators too, but a separator never matches, so asking for one leaves
        // the text empty and returns 0.
        const bool match = (flags & MF_BYPOSITION) != 0 ? i == item : m_items[i].id == item;
        if (match && (m_items[i].flags & MF_SEPARATOR) == 0) {
            text = m_items[i].text;
            return text.GetLength();
        }
    }
    return 0;
}

// Replaces the items without passing them on; only later appends reach the window.
void CMenu::AttachSystemMenu(HWND window, std::vector<Item> items)
{
    m_items = std::move(items);
    m_systemMenuOf = window;
}
