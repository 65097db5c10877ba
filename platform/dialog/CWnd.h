#pragma once

#include <memory>

#include "CCmdTarget.h"
#include "CMessageMap.h"
#include "WinTypes.h"
#include "platform/text/CString.h"

class CFont;
class CMenu;

// A window: a dialog or one of its controls. The object is attached to its
// window (m_hWnd) from creation or from the first data exchange on, and the
// framework detaches it when the window is destroyed.
class CWnd : public CCmdTarget {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND GetSafeHwnd() const { return m_hWnd; }
    // The object of a window handle: the attached one, or a temporary one
    // that lives as long as the window; null for a null handle.
    static CWnd* FromHandle(HWND window);
    static CWnd* GetFocus();
    CWnd* SetFocus();
    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const;
    CWnd* GetParent() const;
    // True when `window` lies inside this window, at any depth.
    BOOL IsChild(const CWnd* window) const;

    void SetWindowText(const char* text);
    void GetWindowText(CString& text) const;
    BOOL IsIconic() const;
    // The client area in pixels; left and top are 0.
    void GetClientRect(RECT* rect) const;
    BOOL IsWindowVisible() const;
    // Paints the window again soon; `erase` is the window system's and has
    // no effect here, where every repaint starts from the background.
    void Invalidate(BOOL erase = TRUE);

    CMenu* GetSystemMenu(BOOL revert);
    HICON SetIcon(HICON icon, BOOL bigIcon);
    HICON GetIcon(BOOL bigIcon) const;
    void SetFont(CFont* font, BOOL redraw = TRUE);
    CFont* GetFont() const;

    // The window's rectangle in screen pixels. For a combo box it includes
    // the list that drops down, as the window system counts it.
    void GetWindowRect(RECT* rect) const;
    void ScreenToClient(RECT* rect) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const RECT* rect, BOOL repaint = TRUE);

    // A modal message box owned by this window; without a caption, the
    // application's name stands there.
    int MessageBox(const char* text, const char* caption = nullptr, UINT type = MB_OK);

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    virtual BOOL DestroyWindow();

    BOOL Attach(HWND window);
    HWND Detach();

    HWND m_hWnd = nullptr;

protected:
    // The window procedure: the message map first, then default processing.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    const CMessageMap* GetMessageMap() const override { return nullptr; }
    // Default processing of the message being handled.
    LRESULT Default();
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The default painting; the toolkit has already drawn the background.
    void OnPaint();

public:
    // The window procedure that the window system calls for every window:
    // hands the message to the attached object, or to a temporary one that
    // lives as long as the window.
    static LRESULT WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    struct CurrentMessage {
        UINT message = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
    };
    CurrentMessage m_current;
    std::unique_ptr<CMenu> m_systemMenu;
    // Made by FromHandle for a window nobody attached; deleted with it.
    bool m_temporary = false;
};
