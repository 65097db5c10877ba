/*
 * Notes the box and the current focus, then returns a button's index, not its result code; the
 * first match wins.
 */
#include "CMessageBoxRecorder.h"

int CMessageBoxRecorder::ShowMessageBox(HWND owner, const MessageBoxRequest& box)
{
    m_records.push_back({owner, box.text, box.caption, box.type, Next().GetFocus()});
    for (std::size_t i = 0; i < box.buttons.size(); ++i) {
        if (box.buttons[i].result == m_answer)
            return static_cast<int>(i);
    }
    return box.defaultButton;
}
