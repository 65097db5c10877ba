#pragma once

#include <memory>

#include "Icons.h"
#include "WindowRecord.h"
#include "platform/dialog/WindowSystem.h"

class BusyWait;
class KeyInput;
class TypeAhead;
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

    HWND CreateDialogWindow(const CResourceModule& module, const DialogTemplate& dialog, const DialogLayout& layout,
                            HWND owner, const LOGFONT& fontDescription, std::vector<HWND>& controls) override;
    DialogBaseUnits GetDialogBaseUnits(const LOGFONT& fontDescription) const override;
    void DestroyWindow(HWND window) override;
    HWND GetParent(HWND window) const override;
    HWND GetFocus() const override;
    void SetFocus(HWND window) override;
    void FocusControl(HWND control) override;
    bool IsWindowEnabled(HWND window) const override;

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
    void SetWindowIcon(HWND window, HICON icon, bool big) override;
    void ApplyFont(HWND window, const LOGFONT& description, bool redraw) override;

    void ShowControl(HWND control, const CControlModel& model, const ControlChange& change) override;
    bool EnsureRowVisible(HWND list, int row, bool partly) override;
    int GetTopRow(HWND list) const override;
    int GetRowsPerPage(HWND list) const override;
    bool GetPictureCapacity(HWND picture, int& columns, int& rows) const override;
    int GetColumnWidth(HWND list, int column) const override;
    bool SetColumnWidth(HWND list, int column, int width) override;
    SHORT GetKeyState(int virtualKey) const override;

    UINT TrackPopupMenu(HWND window, std::span<const MenuItem> items, POINT screenPoint) override;
    void StartSystemMove(HWND window) override;
    void DragAcceptFiles(HWND window, bool accept) override;
    bool WaitUntil(CWaitCondition& condition, WaitClock::time_point deadline) override;
    void BeginBusy(HWND window) override;
    bool PumpBusy() override;
    void EndBusy() override;

    int RunModalLoop(HWND window) override;
    void EndModalLoop(HWND window, int result) override;

    void Beep() override;
    int ShowMessageBox(HWND owner, const MessageBoxRequest& box) override;
    bool ChooseFile(HWND owner, const FileChooserRequest& request, std::string& path) override;

    void Invalidate(HWND window) override;
    HDC BeginPaint(HWND window) override;
    void EndPaint(HWND window, HDC dc) override;
    BOOL DrawIcon(HDC dc, HWND window, int x, int y, HICON icon) override;
    void EraseBackground(HDC dc, HWND window) override;

private:
    std::unique_ptr<QApplication> m_ownApplication;
    // Handing out a handle watches its widget, even from a const query.
    mutable WindowRecords m_records;
    IconCache m_icons;
    std::unique_ptr<KeyInput> m_keyInput;
    // After the keyboard handling, so that held input never reaches it.
    std::unique_ptr<BusyWait> m_busyWait;
    // After the wait, so that keys typed ahead are held for their window.
    std::unique_ptr<TypeAhead> m_typeAhead;
};
