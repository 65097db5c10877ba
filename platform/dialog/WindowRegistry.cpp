#include "WindowRegistry.h"

#include <QObject>
#include <QVariant>
#include <QWidget>
#include <memory>
#include <unordered_map>

#include "CWnd.h"

namespace {

constexpr const char* kIdProperty = "morvaneControlId";

struct Registry {
    std::unordered_map<QWidget*, CWnd*> attached;
    std::unordered_map<QWidget*, std::unique_ptr<CWnd>> temporary;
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
    widget->setProperty(kIdProperty, id);
}

int ControlId(const QWidget* widget)
{
    const QVariant id = widget->property(kIdProperty);
    return id.isValid() ? id.toInt() : 0;
}

QWidget* ControlOf(QWidget* widget)
{
    for (QWidget* w = widget; w != nullptr && !w->isWindow(); w = w->parentWidget()) {
        if (w->property(kIdProperty).isValid())
            return w;
    }
    return widget;
}

LRESULT SendWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* object = WindowObject(ToWidget(window));
    if (object == nullptr)
        return 0;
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
    const auto id = static_cast<WORD>(ControlId(control));
    SendWindowMessage(ToHandle(dialog), WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

Qt::KeyboardModifiers CurrentKeyModifiers() { return s_modifiers; }
void SetCurrentKeyModifiers(Qt::KeyboardModifiers modifiers) { s_modifiers = modifiers; }
