/*
 * Keeps the tables that tie toolkit widgets to CWnd objects and to control ids, and sends window
 * messages through them. SendWindowMessage finds the object for a handle by WindowObject, which
 * prefers an attached object and otherwise makes or reuses a temporary one; NotifyParent builds
 * WM_COMMAND on top of that. Each function that enters a widget in a table first calls
 * WatchDestruction, so that the entries go when the widget does.
 */
#include "WindowRegistry.h"

#include <QObject>
#include <QVariant>
#include <QWidget>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>

#include "CWnd.h"

namespace {

struct Registry {
    std::unordered_map<QWidget*, CWnd*> attached;
    // Owned here, unlike the attached objects: erasing an entry deletes its CWnd, so pointers that
    // WindowObject returned for it die too.
    std::unordered_map<QWidget*, std::unique_ptr<CWnd>> temporary;
    // Control ids, and the first control of each id in each dialog: every
    // data exchange looks its controls up by id, twenty at a time.
    std::unordered_map<const QWidget*, int> ids;
    // An ordered map, because the standard library has no hash for a pair.
    std::map<std::pair<const QWidget*, int>, QWidget*> controls;
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

Qt::KeyboardModifiers s_modifiers;

// Forgets a widget when the toolkit destroys it, so that its objects let go
// of the handle before another widget can take the same address.
void WatchDestruction(QWidget* widget)
{
    // The mark lives on the widget, so repeated calls connect once, while a new widget at a reused
    // address starts unmarked.
    if (widget->property("morvaneWatched").toBool())
        return;
    widget->setProperty("morvaneWatched", true);
    QObject::connect(widget, &QObject::destroyed, [widget] {
        Registry& registry = TheRegistry();
        if (auto it = registry.attached.find(widget); it != registry.attached.end()) {
            it->second->m_hWnd = nullptr;
            registry.attached.erase(it);
        }
        registry.temporary.erase(widget);
        if (auto id = registry.ids.find(widget); id != registry.ids.end()) {
            // A second control with the same parent and id has no entry here; comparing the widget
            // keeps its destruction from removing the first one's.
            auto control = registry.controls.find({widget->parentWidget(), id->second});
            if (control != registry.controls.end() && control->second == widget)
                registry.controls.erase(control);
            registry.ids.erase(id);
        }
    });
}

}  // namespace

void AttachWindow(QWidget* widget, CWnd* object)
{
    WatchDestruction(widget);
    TheRegistry().temporary.erase(widget);
    TheRegistry().attached[widget] = object;
}

void DetachWindow(QWidget* widget)
{
    TheRegistry().attached.erase(widget);
}

CWnd* AttachedWindow(QWidget* widget)
{
    const auto& attached = TheRegistry().attached;
    auto it = attached.find(widget);
    return it == attached.end() ? nullptr : it->second;
}

CWnd* WindowObject(QWidget* widget)
{
    if (widget == nullptr)
        return nullptr;
    if (CWnd* attached = AttachedWindow(widget))
        return attached;
    auto& temporary = TheRegistry().temporary;
    auto it = temporary.find(widget);
    if (it != temporary.end())
        return it->second.get();
    WatchDestruction(widget);
    auto object = std::make_unique<CWnd>();
    object->m_hWnd = ToHandle(widget);
    CWnd* result = object.get();
    temporary.emplace(widget, std::move(object));
    return result;
}

void SetControlId(QWidget* widget, int id)
{
    WatchDestruction(widget);
    Registry& registry = TheRegistry();
    registry.ids[widget] = id;
    // An existing key is left alone: if two children of one dialog get id 5, FindControl returns
    // the first. The parent is read now, so the widget must already be in its dialog.
    registry.controls.emplace(std::make_pair(widget->parentWidget(), id), widget);
}

int ControlId(const QWidget* widget)
{
    const auto& ids = TheRegistry().ids;
    auto it = ids.find(widget);
    return it == ids.end() ? 0 : it->second;
}

QWidget* FindControl(const QWidget* parent, int id)
{
    const auto& controls = TheRegistry().controls;
    auto it = controls.find({parent, id});
    return it == controls.end() ? nullptr : it->second;
}

QWidget* ControlOf(QWidget* widget)
{
    const auto& ids = TheRegistry().ids;
    // The walk stops below the top-level window; without a hit the caller gets its own widget
    // back, not the last ancestor.
    for (QWidget* w = widget; w != nullptr && !w->isWindow(); w = w->parentWidget()) {
        if (ids.count(w) != 0)
            return w;
    }
    return widget;
}

LRESULT SendWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* object = WindowObject(ToWidget(window));
    if (object == nullptr)
        return 0;
    // WindowProc may send this object another message before it returns; restoring gives the outer
    // handler its own message back.
    const CWnd::CurrentMessage saved = object->m_current;
    object->m_current = {message, wParam, lParam};
    const LRESULT result = object->WindowProc(message, wParam, lParam);
    object->m_current = saved;
    return result;
}

void NotifyParent(QWidget* control, WORD code)
{
    QWidget* dialog = control->window();
    if (dialog == nullptr || dialog == control)
        return;
    // Id 1001 with code 2 gives wParam 2 * 65536 + 1001 = 132073; a control without an id sends 0.
    const auto id = static_cast<WORD>(ControlId(control));
    SendWindowMessage(ToHandle(dialog), WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

Qt::KeyboardModifiers CurrentKeyModifiers() { return s_modifiers; }
void SetCurrentKeyModifiers(Qt::KeyboardModifiers modifiers) { s_modifiers = modifiers; }
