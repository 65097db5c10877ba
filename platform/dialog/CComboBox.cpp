/*
 * Turns each list operation into a combo box message to the window and hands back the answer.
 * Nothing is cached here, and without a window the queries answer CB_ERR, or a count of zero. Null
 * texts are sent as empty strings.
 */
#include "CComboBox.h"

#include <string>

#include "CDialogManager.h"
#include "WindowSystem.h"

namespace {
// Without a window every query answers as an empty list does.
constexpr LRESULT kNoWindow = CB_ERR;
}  // namespace

int CComboBox::AddString(const char* text)
{
    if (m_hWnd == nullptr)
        return CB_ERR;
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : "")));
}

int CComboBox::GetCount() const
{
    return m_hWnd != nullptr ? static_cast<int>(AfxSendMessage(m_hWnd, CB_GETCOUNT, 0, 0)) : 0;
}

int CComboBox::GetCurSel() const
{
    return static_cast<int>(m_hWnd != nullptr ? AfxSendMessage(m_hWnd, CB_GETCURSEL, 0, 0) : kNoWindow);
}

int CComboBox::SetCurSel(int index)
{
    return static_cast<int>(m_hWnd != nullptr ? SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index)) : kNoWindow);
}

int CComboBox::SelectString(int startAfter, const char* text)
{
    if (m_hWnd == nullptr)
        return CB_ERR;
    return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(startAfter),
                                        reinterpret_cast<LPARAM>(text != nullptr ? text : "")));
}

int CComboBox::GetLBText(int index, CString& text) const
{
    if (m_hWnd == nullptr)
        return CB_ERR;
    // The length is asked first: it rejects a bad index before `text` is touched, and it sizes the
    // buffer.
    const auto length = static_cast<int>(AfxSendMessage(m_hWnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0));
    if (length < 0)
        return CB_ERR;
    // One byte more than the length, for the terminating null that CB_GETLBTEXT writes: a 5-byte
    // entry gets 6 bytes, and the CString takes 5.
    std::string bytes(static_cast<std::size_t>(length) + 1, '\0');
    AfxSendMessage(m_hWnd, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(bytes.data()));
    text = CString(bytes.data(), static_cast<std::size_t>(length));
    return length;
}
