/*
 * Translates the toolkit's key events into window-system key messages and offers them to the
 * message filter behind WindowRecords. The event filter sees the key events of the whole
 * application, passes over those that merely travel up to parent widgets, maps the key, records
 * the modifiers and builds the MSG. The answer goes back to the toolkit: true stops the event
 * before the widget gets it, false lets it through.
 */
#include "KeyInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>

#include "WindowRecord.h"
#include "platform/dialog/WinTypes.h"

namespace {

// Bit 30 of a key message's lParam: the key was already down (auto-repeat).
constexpr LPARAM kPreviousKeyState = LPARAM{1} << 30;

int FilterCode(const QWidget* window)
{
    if (qobject_cast<const QMessageBox*>(window) != nullptr)
        return MSGF_MESSAGEBOX;
    if (qobject_cast<const QMenu*>(window) != nullptr)
        return MSGF_MENU;
    return MSGF_DIALOGBOX;
}

}  // namespace

int VirtualKeyOf(int qtKey)
{
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 'A' + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return '0' + (qtKey - Qt::Key_0);
    // Both sides number these keys in sequence, so the offset carries over: F5 is VK_F1 + 4.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return VK_F1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return VK_BACK;
    // The toolkit reports Shift+Tab as Key_Backtab; both give VK_TAB, so Shift has to be told from
    // the modifiers.
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Delete: return VK_DELETE;
    default: return 0;
    }
}

KeyInput::KeyInput(WindowRecords& records) : m_records(records)
{
    QCoreApplication::instance()->installEventFilter(this);
}

KeyInput::~KeyInput() = default;

bool KeyInput::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto* target = qobject_cast<QWidget*>(watched);
    if (target == nullptr)
        return false;
    // A key event travels up from the focus widget through its parents; the
    // window system delivers it once, to the focus. A key typed ahead for a
    // window just opened goes to the focus that window will have once active
    // (see TypeAhead).
    QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && focus->window() != target->window())
        focus = target->window()->focusWidget();
    // With no focus widget the window itself stands in, so the key is still offered once.
    if (focus != nullptr ? target != focus : !target->isWindow())
        return false;

    const auto& key = static_cast<const QKeyEvent&>(*event);
    const int virtualKey = VirtualKeyOf(key.key());
    if (virtualKey == 0)
        return false;
    const bool press = event->type() == QEvent::KeyPress;
    const bool alt = key.modifiers().testFlag(Qt::AltModifier);
    // Set before Filter runs, so that the modifiers recorded are those of this key.
    m_records.SetKeyModifiers(key.modifiers());
    MSG msg;
    msg.hwnd = m_records.HandleOf(target);
    msg.message = press ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
    msg.wParam = static_cast<WPARAM>(virtualKey);
    // A first press gives 1, the repeat count; an auto-repeat or a release gives 0x40000001.
    msg.lParam = 1 | (key.isAutoRepeat() || !press ? kPreviousKeyState : 0);
    return m_records.Filter(FilterCode(target->window()), &msg);
}
