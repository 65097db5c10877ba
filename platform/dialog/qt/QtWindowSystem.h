#pragma once

#include <memory>

#include "Icons.h"
#include "WindowRecord.h"
#include "platform/dialog/WindowSystem.h"

class BusyWait;
class DialogManager;
class QApplication;

// The window system on Qt 6 Widgets: a window is a widget, its record lives
// in `m_records`, and the framework is reached only through the callbacks.
class QtWindowSystem final : public IWindowSystem {
public:
    // Starts the toolkit from the program's arguments unless it runs
    // already.
    QtWindowSystem(int& argc, char** argv);
    ~QtWindowSystem() override;

    void Install(const WindowSystemCallbacks& callbacks) override;

    HWND CreateDialogWindow(const CResourceModule& module, const DialogTemplate& dialog, HWND owner, CFont* font,
                            const LOGFONT& fontDescription) override;
    void DestroyWindow(HWND window) override;
    void SetWindowObject(HWND window, CWnd* object) override;
    CWnd* GetWindowObject(HWND window) const override;
    int GetDlgCtrlID(HWND window) const override;
    HWND GetDlgItem(HWND dialog, int id) const override;
    HWND GetParent(HWND window) const override;
    bool IsChild(HWND parent, HWND window) const override;
    HWND GetFocus() const override;
    void SetFocus(HWND window) override;
    HWND GetNextDlgTabItem(HWND dialog) const override;

    void SetWindowText(HWND window, const CString& text) override;
    CString GetWindowText(HWND window) const override;

    void ShowWindow(HWND window, int command) override;
    bool IsWindowVisible(HWND window) const override;
    bool IsIconic(HWND window) const override;
    RECT GetClientRect(HWND window) const override;
    RECT GetWindowRect(HWND window) const override;
    POINT GetClientOrigin(HWND window) const override;
    void MoveWindow(HWND window, const RECT& rect, bool repaint) override;

    HICON LoadIcon(const IconResource& icon) override;
    void SetIcon(HWND window, HICON icon, bool big) override;
    HICON GetIcon(HWND window, bool big) const override;
    void SetFont(HWND window, CFont* font, const LOGFONT& description, bool redraw) override;
    CFont* GetFont(HWND window) const override;

    LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    SHORT GetKeyState(int virtualKey) const override;

    bool GetSystemMenu(HWND window, bool revert, std::vector<MenuItem>& items) override;
    void SetSystemMenu(HWND window, std::span<const MenuItem> items) override;
    void StartSystemMove(HWND window) override;
    void DragAcceptFiles(HWND window, bool accept) override;
    bool WaitUntil(CWaitCondition& condition, WaitClock::time_point deadline) override;
    void BeginBusy(HWND window) override;
    bool PumpBusy() override;
    void EndBusy() override;

    int RunModalLoop(HWND window) override;
    void EndModalLoop(HWND window, int result) override;

    void Beep() override;
    int MessageBox(HWND owner, const CString& text, const CString& caption, UINT type) override;

    void Invalidate(HWND window) override;
    HDC BeginPaint(HWND window) override;
    void EndPaint(HWND window, HDC dc) override;
    BOOL DrawIcon(HDC dc, HWND window, int x, int y, HICON icon) override;
    void EraseBackground(HDC dc, HWND window) override;

private:
    std::unique_ptr<QApplication> m_ownApplication;
    WindowRecords m_records;
    IconCache m_icons;
    std::unique_ptr<DialogManager> m_dialogManager;
    // After the keyboard handling, so that held input never reaches it.
    std::unique_ptr<BusyWait> m_busyWait;
};
