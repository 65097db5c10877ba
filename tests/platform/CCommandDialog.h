#pragma once

#include <vector>

#include "platform/dialog/CDialog.h"

// A dialog that writes down the commands its buttons send, in order.
class CCommandDialog : public CDialog {
public:
    explicit CCommandDialog(UINT id) : CDialog(id) {}

    std::vector<int> m_commands;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED)
            m_commands.push_back(LOWORD(wParam));
        return CDialog::WindowProc(message, wParam, lParam);
    }
};
