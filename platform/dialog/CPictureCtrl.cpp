/*
 * Turns each call into a PCM_ message to the control's window and converts the answer back,
 * keeping no picture state of its own. Spans travel as a bare pointer with a count, and the
 * records built here live only until the call returns.
 */
#include "CPictureCtrl.h"

#include "CDialogManager.h"

void CPictureCtrl::SetStyles(std::span<const PictureCellStyle> styles)
{
    SendMessage(PCM_SETSTYLES, styles.size(), reinterpret_cast<LPARAM>(styles.data()));
}

void CPictureCtrl::SetCells(int columns, std::span<const std::uint8_t> values, std::span<const std::uint8_t> marks)
{
    PICTURECELLS cells;
    cells.columns = columns;
    cells.count = static_cast<int>(values.size());
    cells.values = values.data();
    // The record has one count for both arrays, so marks shorter than the values are dropped
    // whole: 6 values with 4 marks send null.
    cells.marks = marks.size() >= values.size() ? marks.data() : nullptr;
    SendMessage(PCM_SETCELLS, 0, reinterpret_cast<LPARAM>(&cells));
}

void CPictureCtrl::SetMarks(std::span<const std::uint8_t> marks)
{
    SendMessage(PCM_SETMARKS, marks.size(), reinterpret_cast<LPARAM>(marks.data()));
}

int CPictureCtrl::SetCursor(int cell)
{
    return static_cast<int>(SendMessage(PCM_SETCURSOR, static_cast<WPARAM>(static_cast<std::intptr_t>(cell))));
}

int CPictureCtrl::GetCursor() const
{
    // SendMessage is not const, so this calls AfxSendMessage and checks the handle itself.
    return m_hWnd != nullptr ? static_cast<int>(AfxSendMessage(m_hWnd, PCM_GETCURSOR, 0, 0)) : -1;
}

void CPictureCtrl::SetDescription(const char* text)
{
    SendMessage(PCM_SETDESCRIPTION, 0, reinterpret_cast<LPARAM>(text));
}

bool CPictureCtrl::GetCapacity(int& columns, int& rows) const
{
    POINT size;
    if (m_hWnd == nullptr || AfxSendMessage(m_hWnd, PCM_GETCAPACITY, 0, reinterpret_cast<LPARAM>(&size)) == 0)
        return false;
    columns = size.x;
    rows = size.y;
    return true;
}
