/*
 * Keeps one record for each widget the framework knows by handle, and passes messages and input to
 * its callbacks. A record is made the first time Of or HandleOf meets a widget and lives until the
 * widget's destroyed signal, when Forget reports the end and drops it. Find never makes one.
 */
#include "WindowRecord.h"

#include <QObject>
#include <QWidget>

WindowRecord& WindowRecords::Of(QWidget* widget)
{
    auto [it, made] = m_records.try_emplace(widget);
    if (made) {
        // The record has its own allocation, so references to it stay valid while others come and
        // go.
        it->second = std::make_unique<WindowRecord>();
        // The handle must be forgotten before another widget can take the
        // same address.
        QObject::connect(widget, &QObject::destroyed, &m_watch, [this, widget] { Forget(widget); });
    }
    return *it->second;
}

HWND WindowRecords::HandleOf(QWidget* widget)
{
    if (widget == nullptr)
        return nullptr;
    // Makes the record, so that the end of any widget handed out as a handle gets reported.
    Of(widget);
    return ToHandle(widget);
}

WindowRecord* WindowRecords::Find(const QWidget* widget) const
{
    auto it = m_records.find(widget);
    return it != m_records.end() ? it->second.get() : nullptr;
}

bool WindowRecords::IsDialog(const QWidget* window) const
{
    const WindowRecord* record = Find(window);
    return record != nullptr && record->isDialog;
}

void WindowRecords::Forget(QWidget* widget)
{
    WindowRecord* record = Find(widget);
    if (record == nullptr)
        return;
    // The widget is past its own destructor: only its handle goes up, and
    // the record stays until the framework has let go of it.
    if (m_callbacks.windowProc != nullptr)
        m_callbacks.windowProc(ToHandle(widget), WM_NCDESTROY, 0, 0);
    // Erased by address, since the call above may have changed the records.
    m_records.erase(widget);
}

void WindowRecords::SetControlId(QWidget* control, QWidget* dialog, int id)
{
    WindowRecord& record = Of(control);
    record.id = id;
    record.dialog = dialog;
}

int WindowRecords::ControlId(const QWidget* widget) const
{
    const WindowRecord* record = Find(widget);
    return record != nullptr ? record->id : 0;
}

// Climbs from an inner part, such as a combo box's edit field, to the nearest widget that belongs
// to a dialog. If there is none below the top-level window, the widget itself comes back.
QWidget* WindowRecords::ControlOf(QWidget* widget) const
{
    for (QWidget* w = widget; w != nullptr && !w->isWindow(); w = w->parentWidget()) {
        const WindowRecord* record = Find(w);
        if (record != nullptr && record->dialog != nullptr)
            return w;
    }
    return widget;
}

LRESULT WindowRecords::Send(QWidget* window, UINT message, WPARAM wParam, LPARAM lParam) const
{
    if (window == nullptr || m_callbacks.windowProc == nullptr)
        return 0;
    return m_callbacks.windowProc(ToHandle(window), message, wParam, lParam);
}

void WindowRecords::Report(QWidget* control, const ControlInput& input) const
{
    const WindowRecord* record = Find(control);
    // Input is dropped while the record is marked as showing.
    if (record == nullptr || record->showing || m_callbacks.controlInput == nullptr)
        return;
    m_callbacks.controlInput(ToHandle(control), input);
}

bool WindowRecords::Filter(int code, MSG* msg) const
{
    // Without a filter no message counts as handled.
    return m_callbacks.messageFilter != nullptr && m_callbacks.messageFilter(code, msg) != FALSE;
}
