/*
 * Lets a test double sit between the program and the installed window system. A derived recorder
 * overrides the calls it wants to see or answer and goes on to the wrapped system through Next(),
 * while the remaining calls run through the one-line delegations below. Arguments, results and
 * output references pass unchanged, so window handles are those of the wrapped system and need no
 * translation. Calls which the wrapped system makes on itself stay inside it and do not reach a
 * recorder's overrides.
 */
#pragma once

#include "platform/dialog/WindowSystem.h"

// A window system that passes every call on to the one installed before it
// and takes its place while it lives: the recorders change a few calls and
// leave the rest to the real one.
class ForwardingWindowSystem : public IWindowSystem {
public:
    // The system to wrap is not an argument: it is the one in place at this moment, so the real
    // system has to be installed before a recorder is made.
    ForwardingWindowSystem();
    // Recorders can be stacked, each wrapping the one before it, and then have to go in reverse
    // order, as locals of one scope do.
    ~ForwardingWindowSystem() override;
    // Not copyable: a copy would forward to the same system, yet only one object can hold the
    // place of the installed one.
    ForwardingWindowSystem(const ForwardingWindowSystem&) = delete;
    ForwardingWindowSystem& operator=(const ForwardingWindowSystem&) = delete;

    // The program's own callbacks are handed over as they are, so events come from the wrapped
    // system straight to the program and not by way of this class.
    void Install(const WindowSystemCallbacks& callbacks) override { m_next->Install(callbacks); }
    // The new handles come back both as the result and in controls, filled through the reference
    // by the wrapped system.
    HWND CreateDialogWindow(const CResourceModule& module, const DialogTemplate& dialog, const DialogLayout& layout,
                            HWND owner, const LOGFONT& fontDescription, std::vector<HWND>& controls) override
    {
        return m_next->CreateDialogWindow(module, dialog, layout, owner, fontDescription, controls);
    }
    DialogBaseUnits GetDialogBaseUnits(const LOGFONT& fontDescription) const override
    {
        return m_next->GetDialogBaseUnits(fontDescription);
    }
    void DestroyWindow(HWND window) override { m_next->DestroyWindow(window); }
    HWND GetParent(HWND window) const override { return m_next->GetParent(window); }
    HWND GetFocus() const override { return m_next->GetFocus(); }
    void SetFocus(HWND window) override { m_next->SetFocus(window); }
    void FocusControl(HWND control) override { m_next->FocusControl(control); }
    bool WantsTabStop(HWND control) const override { return m_next->WantsTabStop(control); }
    bool IsWindowEnabled(HWND window) const override { return m_next->IsWindowEnabled(window); }
    void SetWindowText(HWND window, const CString& text) override { m_next->SetWindowText(window, text); }
    CString GetWindowText(HWND window) const override { return m_next->GetWindowText(window); }
    void ShowWindow(HWND window, int command) override { m_next->ShowWindow(window, command); }
    bool IsWindowVisible(HWND window) const override { return m_next->IsWindowVisible(window); }
    bool IsIconic(HWND window) const override { return m_next->IsIconic(window); }
    RECT GetClientRect(HWND window) const override { return m_next->GetClientRect(window); }
    RECT GetWindowRect(HWND window) const override { return m_next->GetWindowRect(window); }
    POINT GetClientOrigin(HWND window) const override { return m_next->GetClientOrigin(window); }
    void MoveWindow(HWND window, const RECT& rect, bool repaint) override { m_next->MoveWindow(window, rect, repaint); }
    HICON LoadIcon(const IconResource& icon) override { return m_next->LoadIcon(icon); }
    void SetWindowIcon(HWND window, HICON icon, bool big) override { m_next->SetWindowIcon(window, icon, big); }
    void ApplyFont(HWND window, const LOGFONT& description, bool redraw) override
    {
        m_next->ApplyFont(window, description, redraw);
    }
    void ShowControl(HWND control, const CControlModel& model, const ControlChange& change) override
    {
        m_next->ShowControl(control, model, change);
    }
    bool EnsureRowVisible(HWND list, int row, bool partly) override { return m_next->EnsureRowVisible(list, row, partly); }
    int GetTopRow(HWND list) const override { return m_next->GetTopRow(list); }
    int GetRowsPerPage(HWND list) const override { return m_next->GetRowsPerPage(list); }
    bool GetPictureCapacity(HWND picture, int& columns, int& rows) const override
    {
        return m_next->GetPictureCapacity(picture, columns, rows);
    }
    int GetColumnWidth(HWND list, int column) const override { return m_next->GetColumnWidth(list, column); }
    bool SetColumnWidth(HWND list, int column, int width) override
    {
        return m_next->SetColumnWidth(list, column, width);
    }
    SHORT GetKeyState(int virtualKey) const override { return m_next->GetKeyState(virtualKey); }
    UINT TrackPopupMenu(HWND window, std::span<const MenuItem> items, POINT screenPoint) override
    {
        return m_next->TrackPopupMenu(window, items, screenPoint);
    }
    void StartSystemMove(HWND window) override { m_next->StartSystemMove(window); }
    void DragAcceptFiles(HWND window, bool accept) override { m_next->DragAcceptFiles(window, accept); }
    // Blocks inside the wrapped system, so an override that wants to act during the wait has to do
    // so before forwarding or from the condition.
    bool WaitUntil(CWaitCondition& condition, WaitClock::time_point deadline) override
    {
        return m_next->WaitUntil(condition, deadline);
    }
    // BeginBusy, PumpBusy and EndBusy belong together: an override that swallows one of them
    // should treat the other two alike, or the wrapped system sees half of a pair.
    void BeginBusy(HWND window) override { m_next->BeginBusy(window); }
    bool PumpBusy() override { return m_next->PumpBusy(); }
    void EndBusy() override { m_next->EndBusy(); }
    // Returns when the wrapped system's loop has ended. EndModalLoop goes to the same object,
    // which is how the request to end finds the loop that is running.
    int RunModalLoop(HWND window) override { return m_next->RunModalLoop(window); }
    void EndModalLoop(HWND window, int result) override { m_next->EndModalLoop(window, result); }
    void Beep() override { m_next->Beep(); }
    HelpText ShowHelpText(HWND owner, const CString& path) override { return m_next->ShowHelpText(owner, path); }
    // The chosen file travels in path and the bool is the answer, so an override that answers
    // without Next() has to set both.
    bool ChooseFile(HWND owner, const FileChooserRequest& request, std::string& path) override
    {
        return m_next->ChooseFile(owner, request, path);
    }
    int ShowMessageBox(HWND owner, const MessageBoxRequest& box) override { return m_next->ShowMessageBox(owner, box); }
    void Invalidate(HWND window) override { m_next->Invalidate(window); }
    HDC BeginPaint(HWND window) override { return m_next->BeginPaint(window); }
    void EndPaint(HWND window, HDC dc) override { m_next->EndPaint(window, dc); }
    BOOL DrawIcon(HDC dc, HWND window, int x, int y, HICON icon) override
    {
        return m_next->DrawIcon(dc, window, x, y, icon);
    }
    void EraseBackground(HDC dc, HWND window) override { m_next->EraseBackground(dc, window); }

protected:
    // Const, yet gives a non-const reference, so that overrides of const calls such as GetFocus
    // can use it too. An override has to forward through this, since calling its own name again
    // would recurse without end.
    IWindowSystem& Next() const { return *m_next; }

private:
    // Followed without a null test in each call above, so it has to be set before the first one
    // and the system it points to has to outlive this object.
    IWindowSystem* m_next;
};
