#pragma once

#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dialog/WindowSystem.h"

// A window system that draws nothing: the least a back end must do for the
// dialog manager to run dialogs over it. Its handles are numbers; it keeps
// the windows' texts and the focus, logs each change of a control's model
// it is told to show, and plays the user through the manager's control
// input and its message filter.
class HeadlessWindowSystem final : public IWindowSystem {
public:
    // "id What first last" for each ShowControl since the last call.
    std::vector<std::string> TakeShown();
    // What the user did to `control`.
    void Input(HWND control, const ControlInput& input) const;
    // A key pressed where the focus is, with VK_SHIFT, VK_CONTROL or VK_MENU
    // held, offered to the manager's message filter; true when consumed.
    bool Key(int virtualKey, std::initializer_list<int> held = {});
    // How often the focus was moved as the keys move it.
    int FocusMoves() const { return m_focusMoves; }

    void Install(const WindowSystemCallbacks& callbacks) override { m_callbacks = callbacks; }
    HWND CreateDialogWindow(const CResourceModule& module, const DialogTemplate& dialog, const DialogLayout& layout,
                            HWND owner, const LOGFONT& fontDescription, std::vector<HWND>& controls) override;
    DialogBaseUnits GetDialogBaseUnits(const LOGFONT& /*fontDescription*/) const override { return {6, 13}; }
    void DestroyWindow(HWND window) override;
    HWND GetParent(HWND window) const override;
    HWND GetFocus() const override { return m_focus; }
    void SetFocus(HWND window) override { m_focus = window; }
    void FocusControl(HWND control) override
    {
        m_focus = control;
        ++m_focusMoves;
    }
    bool IsWindowEnabled(HWND /*window*/) const override { return true; }
    void SetWindowText(HWND window, const CString& text) override { m_texts[window] = text; }
    CString GetWindowText(HWND window) const override;
    void ShowWindow(HWND /*window*/, int /*command*/) override {}
    bool IsWindowVisible(HWND /*window*/) const override { return true; }
    bool IsIconic(HWND /*window*/) const override { return false; }
    RECT GetClientRect(HWND /*window*/) const override { return {0, 0, 100, 100}; }
    RECT GetWindowRect(HWND /*window*/) const override { return {0, 0, 100, 20}; }
    POINT GetClientOrigin(HWND /*window*/) const override { return {0, 0}; }
    void MoveWindow(HWND /*window*/, const RECT& /*rect*/, bool /*repaint*/) override {}
    void ShowControl(HWND control, const CControlModel& model, const ControlChange& change) override;
    // Nothing is drawn: no rows shown, no column widths.
    bool EnsureRowVisible(HWND /*list*/, int /*row*/, bool /*partly*/) override { return false; }
    int GetTopRow(HWND /*list*/) const override { return 0; }
    int GetRowsPerPage(HWND /*list*/) const override { return 0; }
    bool GetPictureCapacity(HWND /*picture*/, int& /*columns*/, int& /*rows*/) const override { return false; }
    int GetColumnWidth(HWND /*list*/, int /*column*/) const override { return 0; }
    bool SetColumnWidth(HWND /*list*/, int /*column*/, int /*width*/) override { return false; }
    SHORT GetKeyState(int virtualKey) const override;
    int RunModalLoop(HWND /*window*/) override { return -1; }
    void EndModalLoop(HWND /*window*/, int /*result*/) override {}
    bool WaitUntil(CWaitCondition& /*condition*/, WaitClock::time_point /*deadline*/) override { return false; }
    void BeginBusy(HWND /*window*/) override {}
    bool PumpBusy() override { return true; }
    void EndBusy() override {}
    int ShowMessageBox(HWND /*owner*/, const MessageBoxRequest& /*box*/) override { return -1; }
    // Nobody is there to choose: as a cancel.
    bool ChooseFile(HWND /*owner*/, const FileChooserRequest& /*request*/, std::string& /*path*/) override
    {
        return false;
    }
    void Invalidate(HWND /*window*/) override {}
    HDC BeginPaint(HWND /*window*/) override { return nullptr; }
    void EndPaint(HWND /*window*/, HDC /*dc*/) override {}

private:
    WindowSystemCallbacks m_callbacks;
    std::uintptr_t m_next = 0x1000;
    std::unordered_map<HWND, HWND> m_parents;  // control to dialog
    std::unordered_map<HWND, std::vector<HWND>> m_children;
    std::unordered_map<HWND, CString> m_texts;
    HWND m_focus = nullptr;
    int m_focusMoves = 0;
    std::vector<int> m_held;
    std::vector<std::string> m_shown;
};
