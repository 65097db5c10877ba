#pragma once

#include <vector>

#include "WinTypes.h"
#include "WindowSystem.h"
#include "platform/text/CString.h"

inline constexpr UINT MF_BYCOMMAND = 0x0;
inline constexpr UINT MF_BYPOSITION = 0x400;

// A menu's items. A window's system menu (GetSystemMenu) passes every change
// on to the window system, which shows it.
class CMenu {
public:
    using Item = MenuItem;

    BOOL AppendMenu(UINT flags, UINT id = 0, const char* text = nullptr);
    int GetMenuItemCount() const { return static_cast<int>(m_items.size()); }
    // The item's command id; 0 for a separator, -1 when there is no such item.
    UINT GetMenuItemID(int position) const;
    int GetMenuString(UINT item, CString& text, UINT flags) const;
    const std::vector<Item>& GetItems() const { return m_items; }

    // Makes this the system menu of `window`, holding `items`.
    void AttachSystemMenu(HWND window, std::vector<Item> items);

private:
    std::vector<Item> m_items;
    HWND m_systemMenuOf = nullptr;
};
