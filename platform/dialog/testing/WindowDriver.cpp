/*
 * Plays the user for dialogs on the Qt back end: a CWnd is turned into its QWidget, keys and mouse
 * events are sent to it, and what it shows is read back from the widget, its model, its
 * accessibility interface or a grabbed picture. Start has to run before the other functions and
 * Stop after them, because s_system holds the window system they work on. Most actions finish with
 * ProcessEvents, so that their queued effects are done when the test reads the result. Windows
 * that run a loop of their own block the caller, so they are handled from timers that fire inside
 * that loop.
 */
#include "WindowDriver.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyleOption>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <QAbstractTextDocumentLayout>
#include <QMessageBox>

#include "platform/dialog/CWinApp.h"
#include "platform/dialog/CWnd.h"
#include "platform/dialog/qt/KeyInput.h"
#include "platform/dialog/qt/DialogWindow.h"
#include "platform/dialog/qt/ListView.h"
#include "platform/dialog/qt/PictureView.h"
#include "platform/dialog/CControlModel.h"
#include "platform/dialog/CDialogManager.h"
#include <QMouseEvent>
#include "platform/dialog/qt/QtText.h"
#include "platform/dialog/qt/QtWindowSystem.h"
#include "platform/dialog/qt/WidgetText.h"
#include "platform/dialog/qt/WindowRecord.h"

namespace windowdriver {
namespace {

// Several callers use the result without a test, so the CWnd must have a live window. Callers that
// cast it to a widget class get null for another kind of control and answer with an empty value or
// do nothing.
QWidget* WidgetOf(const CWnd& window)
{
    return ToWidget(window.GetSafeHwnd());
}

// Letters, digits and function keys are runs in both numberings and are mapped by offset: 'C' is
// two after 'A' and gives Qt::Key_C, and VK_F1 + 3 gives Qt::Key_F4. A key that finds no match
// gives 0.
int QtKeyOf(int virtualKey)
{
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return Qt::Key_A + (virtualKey - 'A');
    if (virtualKey >= '0' && virtualKey <= '9')
        return Qt::Key_0 + (virtualKey - '0');
    if (virtualKey >= VK_F1 && virtualKey < VK_F1 + 12)
        return Qt::Key_F1 + (virtualKey - VK_F1);
    // The other keys are found by asking the program's own VirtualKeyOf which Qt key it maps to
    // this code, so the driver holds no second table that could drift from it.
    for (int key : {Qt::Key_Backspace, Qt::Key_Tab, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Space, Qt::Key_PageUp,
                    Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home, Qt::Key_Left, Qt::Key_Up, Qt::Key_Right,
                    Qt::Key_Down, Qt::Key_Delete, Qt::Key_F1}) {
        if (VirtualKeyOf(key) == virtualKey)
            return key;
    }
    return 0;
}

// The flags are independent and may be combined; 0 gives no modifier.
Qt::KeyboardModifiers ModifiersOf(unsigned modifiers)
{
    Qt::KeyboardModifiers result;
    if ((modifiers & kShift) != 0)
        result |= Qt::ShiftModifier;
    if ((modifiers & kControl) != 0)
        result |= Qt::ControlModifier;
    if ((modifiers & kAlt) != 0)
        result |= Qt::AltModifier;
    return result;
}

// The control that holds `widget`: the dialog's child it lies in.
QWidget* ControlOf(QWidget* widget)
{
    QWidget* control = widget;
    // Climbs until the parent is a window. From a line edit inside a combo box it takes one step,
    // to the combo box, whose parent is the dialog. A window, a widget without a parent and null
    // come back as they are.
    while (control != nullptr && !control->isWindow() && control->parentWidget() != nullptr &&
           !control->parentWidget()->isWindow())
        control = control->parentWidget();
    return control;
}

// A role without a name here is given by its number, so that a failing comparison still tells
// which role was found.
std::string RoleName(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Dialog: return "dialog";
    case QAccessible::AlertMessage: return "alert";
    case QAccessible::Window: return "frame";
    case QAccessible::Client: return "filler";
    case QAccessible::Table: return "table";
    case QAccessible::ProgressBar: return "progress bar";
    case QAccessible::PushButton: return "push button";
    case QAccessible::CheckBox: return "check box";
    case QAccessible::StaticText: return "label";
    case QAccessible::EditableText: return "text";
    case QAccessible::ComboBox: return "combo box";
    default: return "role " + std::to_string(static_cast<int>(role));
    }
}

// Gives an empty role and name when the widget has no accessible interface. Qt keeps the
// interfaces in its own cache, so nothing is freed here.
AccessibleWindow AccessibleWindowOf(QWidget* window)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(window);
    if (accessible == nullptr)
        return {};
    return {RoleName(accessible->role()), accessible->text(QAccessible::Name).toStdString()};
}

// Chooses in this order: the visible modal window, if the focus is missing or lies in a window it
// blocks; the widget with the focus; the dialog's window when nothing has the focus.
QWidget* KeyTarget(CWnd& dialog)
{
    QWidget* focus = QApplication::focusWidget();
    // Keys go to the active window. A modal dialog takes the keyboard as it
    // shows, as the window manager gives it; on a busy machine the toolkit
    // may not yet have moved the focus into it, and a key sent to the old
    // focus would reach a window the modal one blocks.
    // The windows a modal one leaves open are itself and those it owns.
    QWidget* modal = QApplication::activeModalWidget();
    // parentWidget() goes on past the border of a window to its owner, so the chain of a box owned
    // by the modal window reaches the modal one. Only a chain that runs out without meeting it is
    // blocked.
    const auto blocked = [modal](QWidget* window) {
        for (QWidget* up = window; up != nullptr; up = up->parentWidget())
            if (up == modal)
                return false;
        return true;
    };
    if (modal != nullptr && modal->isVisible() && (focus == nullptr || blocked(focus->window())))
        return modal->focusWidget() != nullptr ? modal->focusWidget() : modal;
    return focus != nullptr ? focus : WidgetOf(dialog)->window();
}

}  // namespace

// Filled by Start and emptied by Stop.
std::unique_ptr<QtWindowSystem> s_system;

bool Start(int& argc, char** argv)
{
    // Has to come before the window system is made, because Qt reads the variable when its
    // application object is constructed. A platform the caller has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    s_system = std::make_unique<QtWindowSystem>(argc, argv);
    AfxInitWindowSystem(*s_system);
    return true;
}

void Stop()
{
    // The program was given a reference to the window system, so it is told to let go before the
    // object is destroyed.
    AfxTermWindowSystem();
    s_system.reset();
}

bool Activate(CWnd& dialog)
{
    QWidget* window = WidgetOf(dialog)->window();
    if (!window->isVisible())
        window->show();
    // Activation is only a request, so the result waits up to two seconds for it. On a timeout the
    // function returns false and the dialog stays shown.
    window->activateWindow();
    const bool active = QTest::qWaitForWindowActive(window, 2000);
    ProcessEvents();
    return active;
}

void ProcessEvents()
{
    QCoreApplication::processEvents();
}

// Sends one press, then `repeats` more marked as auto-repeat, then one release: with repeats at 2
// there are three presses and a single release. The modifiers are flags on these events; Shift,
// Ctrl or Alt are not pressed as keys of their own.
void PressKey(CWnd& dialog, int virtualKey, unsigned modifiers, int repeats)
{
    const int key = QtKeyOf(virtualKey);
    const Qt::KeyboardModifiers held = ModifiersOf(modifiers);
    QString text;
    // Only an unmodified letter or digit carries text, in lower case: 'A' types "a". With a
    // modifier held the event has the key code and flags alone.
    if (virtualKey >= '0' && virtualKey <= 'Z' && modifiers == 0)
        text = QChar(virtualKey).toLower();
    // The target is looked up again for each event, because a press may move the focus or open or
    // close a window.
    QTest::simulateEvent(KeyTarget(dialog), true, key, held, text, false);
    for (int i = 0; i < repeats; ++i)
        QTest::simulateEvent(KeyTarget(dialog), true, key, held, text, true);
    QTest::simulateEvent(KeyTarget(dialog), false, key, held, text, false);
    ProcessEvents();
}

void Focus(CWnd& control)
{
    WidgetOf(control)->setFocus(Qt::MouseFocusReason);
    ProcessEvents();
}

// Replaces the text of a line edit or of a combo box's field. In a multi-line edit nothing is
// erased first, and the text goes in at the caret.
void TypeText(CWnd& control, const char* utf8)
{
    QWidget* widget = WidgetOf(control);
    widget->setFocus(Qt::MouseFocusReason);
    QLineEdit* line = qobject_cast<QLineEdit*>(widget);
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        line = combo->lineEdit();
    ProcessEvents();
    // Keys go where the focus has really landed, which need not be the control itself. The control
    // serves as the target when nothing has the focus.
    QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : widget;
    if (line != nullptr && !line->text().isEmpty()) {
        // Erased by a key and not by setting the text, so that the program is notified as it is
        // for a user's edit.
        line->selectAll();
        QTest::keyClick(target, Qt::Key_Backspace);
    }
    // Letters of the keyboard arrive as keys; Japanese text as the input
    // method commits it.
    for (const QChar c : QString::fromUtf8(utf8)) {
        // From the blank up to "~", the printable ASCII characters, so "a" is a key click and a
        // kana is a commit string of the input method.
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F) {
            QTest::keyClick(target, c.toLatin1());
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QApplication::sendEvent(target, &commit);
        }
    }
    ProcessEvents();
}

void Click(CWnd& control)
{
    QWidget* widget = WidgetOf(control);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    ProcessEvents();
}

// The context menu event is sent directly, with the point in the dialog's pixels and again in
// screen coordinates. If the handler opens a menu with a loop of its own, this returns only after
// that menu has closed.
void RightClick(CWnd& dialog, int x, int y)
{
    QWidget* window = WidgetOf(dialog);
    const QPoint point(x, y);
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, window->mapToGlobal(point));
    QApplication::sendEvent(window, &event);
    ProcessEvents();
}

void ChooseListEntry(CWnd& combo, int index)
{
    auto* box = qobject_cast<QComboBox*>(WidgetOf(combo));
    if (box == nullptr)
        return;
    box->setFocus(Qt::MouseFocusReason);
    // The list has to be open and its events handled before an entry's rectangle is asked for,
    // since the popup gets its size and place as it shows.
    box->showPopup();
    ProcessEvents();
    QAbstractItemView* view = box->view();
    const QRect item = view->visualRect(box->model()->index(index, box->modelColumn()));
    // visualRect() counts from the view's viewport, so the click has to go to the viewport and not
    // to the view around it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
    ProcessEvents();
}

bool ChooseSystemMenuItem(CWnd& dialog, UINT id, std::vector<std::string>* texts, MenuOpener opener)
{
    bool found = false;
    // Queued before the menu opens, because the call that opens it does not return until the menu
    // has closed; the timer fires inside the menu's loop. The lambda uses this function's locals
    // by reference, which holds because the opener runs the loop before it returns. When no menu
    // came up there is no popup and found stays false.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr)
            return;
        QAction* wanted = nullptr;
        for (QAction* action : menu->actions()) {
            if (texts != nullptr)
                texts->push_back(action->isSeparator() ? std::string("-") : action->text().toStdString());
            // An action without data reads as 0, so without the separator test an id of 0 could
            // pick a separator.
            if (!action->isSeparator() && action->data().toUInt() == id)
                wanted = action;
        }
        // The menu has to be closed even when the item is missing, or its loop would go on and the
        // opener would not return.
        if (wanted == nullptr) {
            menu->close();
            return;
        }
        found = true;
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(wanted).center());
    });
    if (opener == MenuOpener::AltSpace) {
        PressKey(dialog, VK_SPACE, kAlt);
    } else {
        // The top right corner of a dialog is its own background.
        RightClick(dialog, WidgetOf(dialog)->width() - 3, 3);
    }
    return found;
}

void PostToLoop(std::function<void()> script)
{
    // Runs on a later turn of the event loop. Posted before a call that opens a modal dialog, the
    // script therefore runs while that dialog is up.
    QTimer::singleShot(0, std::move(script));
}

std::string Text(const CWnd& control)
{
    return GetWidgetText(WidgetOf(control)).toStdString();
}

bool ShowsWholeText(const CWnd& control)
{
    const QWidget* widget = WidgetOf(control);
    const QString text = GetWidgetText(widget);
    // The "&" that marks an access key is not drawn as a character, so "&OK" is measured as "OK".
    // Only the width is compared, not the height.
    const int needed = widget->fontMetrics().horizontalAdvance(QString(text).remove(QLatin1Char('&')));
    if (auto* button = qobject_cast<const QPushButton*>(widget)) {
        // Where the style draws a push button's caption: inside its bevel
        // and margins.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width() >= needed;
    }
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return label->contentsRect().width() >= needed;
    // Controls other than push buttons and labels have no rule here and count as not showing their
    // text.
    return false;
}

std::string Utf8(const CString& text)
{
    return ToQString(text).toStdString();
}

CString FromUtf8(const char* utf8)
{
    return ToCString(QString::fromUtf8(utf8));
}

bool IsChecked(const CWnd& control)
{
    auto* button = qobject_cast<QAbstractButton*>(WidgetOf(control));
    return button != nullptr && button->isChecked();
}

// A focus on a widget inside the control counts as the control's own, as ControlOf climbs from the
// inner widget to the dialog's child.
bool HasFocus(const CWnd& control)
{
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr && ControlOf(focus) == WidgetOf(control);
}

std::string SelectedText(const CWnd& control)
{
    QWidget* widget = WidgetOf(control);
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return line->selectedText().toStdString();
    // Qt separates the paragraphs of a selection with U+2029. It becomes "\n" here, so a selection
    // over the lines "ab" and "cd" reads "ab\ncd".
    if (auto* edit = qobject_cast<QPlainTextEdit*>(widget))
        return edit->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')).toStdString();
    return {};
}

int FirstVisibleLine(const CWnd& edit)
{
    auto* text = qobject_cast<QPlainTextEdit*>(WidgetOf(edit));
    // The vertical bar of a QPlainTextEdit counts lines and not pixels, so its value is the index
    // of the top line. Another kind of control gives -1.
    return text != nullptr ? text->verticalScrollBar()->value() : -1;
}

std::vector<std::string> MarkedTexts(const CWnd& edit)
{
    std::vector<std::string> texts;
    auto* text = qobject_cast<QPlainTextEdit*>(WidgetOf(edit));
    if (text == nullptr)
        return texts;
    // Taken from the edit's list of extra selections and not from the picture, so marks scrolled
    // out of view are included.
    for (const QTextEdit::ExtraSelection& mark : text->extraSelections())
        texts.push_back(mark.cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')).toStdString());
    return texts;
}

void ClickEditPosition(CWnd& edit, int position)
{
    auto* text = qobject_cast<QPlainTextEdit*>(WidgetOf(edit));
    if (text == nullptr)
        return;
    // Scrolled by the bars, as a person would: moving the edit's own caret
    // there first would be the program's doing, not the click's.
    QTextCursor at(text->document());
    at.setPosition(position);
    // Each round measures again after scrolling, because moving one bar changes where the position
    // lies. The bound ends the loop where the edit cannot scroll far enough.
    for (int tries = 0; tries < 4; ++tries) {
        const QRect place = text->cursorRect(at);
        const QRect shown = text->viewport()->rect();
        // The two pixels are those of the click below: the point to be clicked has to be in view,
        // not just the caret's edge.
        if (shown.contains(place.center()) && place.left() + 2 < shown.right())
            break;
        if (place.center().y() < shown.top() || place.center().y() > shown.bottom())
            text->verticalScrollBar()->setValue(at.blockNumber());
        // Brings the position to the middle of the viewport: with the bar at 0, a left edge at 350
        // and a width of 200, the bar goes to 0 + 350 - 100 = 250 and the position then lies at
        // 100.
        if (place.left() < shown.left() || place.left() + 2 >= shown.right())
            text->horizontalScrollBar()->setValue(text->horizontalScrollBar()->value() + place.left() - shown.width() / 2);
        ProcessEvents();
    }
    // Just right of the character's left edge: the click lands before it.
    const QRect place = text->cursorRect(at);
    QTest::mouseClick(text->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(place.left() + 2, place.center().y()));
    ProcessEvents();
}

std::vector<std::string> ListEntries(const CWnd& combo)
{
    std::vector<std::string> entries;
    if (auto* box = qobject_cast<QComboBox*>(WidgetOf(combo))) {
        for (int i = 0; i < box->count(); ++i)
            entries.push_back(box->itemText(i).toStdString());
    }
    return entries;
}

std::string AccessibleName(const CWnd& control)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(WidgetOf(control));
    return accessible != nullptr ? accessible->text(QAccessible::Name).toStdString() : std::string();
}

std::string AccessibleValue(const CWnd& control)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(WidgetOf(control));
    if (accessible == nullptr)
        return {};
    // A checkable control is reported by its state, since the value text would not tell whether it
    // is checked.
    if (accessible->state().checkable)
        return accessible->state().checked ? "checked" : "unchecked";
    const QString value = accessible->text(QAccessible::Value);
    return value.toStdString();
}

std::string AccessibleDescription(const CWnd& control)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(WidgetOf(control));
    return accessible != nullptr ? accessible->text(QAccessible::Description).toStdString() : std::string();
}

std::string AccessibleRole(const CWnd& control)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(WidgetOf(control));
    return accessible != nullptr ? RoleName(accessible->role()) : std::string();
}

namespace {

// Null for a control that is not a ListView; the callers then give an empty result, give -1 or do
// not click.
ListView* ListOf(const CWnd& list)
{
    return dynamic_cast<ListView*>(WidgetOf(list));
}

}  // namespace

std::vector<std::string> ListHeadings(const CWnd& list)
{
    std::vector<std::string> headings;
    if (const ListView* view = ListOf(list)) {
        const QAbstractItemModel* model = view->model();
        for (int column = 0; column < model->columnCount(); ++column)
            headings.push_back(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
    }
    return headings;
}

// Gives the full texts of the model, even where the view cuts them short; ShownListCell gives the
// cut form. Both ends of the range are included: three rows run from 0 to 2, and an empty list has
// last at -1, so the loop does not run.
std::vector<std::vector<std::string>> ListRows(const CWnd& list, ListRange range)
{
    std::vector<std::vector<std::string>> rows;
    const ListView* view = ListOf(list);
    if (view == nullptr)
        return rows;
    const QAbstractItemModel* model = view->model();
    int first = 0;
    int last = model->rowCount() - 1;
    if (range == ListRange::Shown)
        std::tie(first, last) = view->ShownRows();
    for (int row = first; row <= last; ++row) {
        std::vector<std::string> cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells.push_back(model->index(row, column).data(Qt::DisplayRole).toString().toStdString());
        rows.push_back(std::move(cells));
    }
    return rows;
}

std::string ShownListCell(const CWnd& list, int row, int column)
{
    const ListView* view = ListOf(list);
    if (view == nullptr)
        return {};
    const QModelIndex index = view->model()->index(row, column);
    const QString text = index.data(Qt::DisplayRole).toString();
    // As the toolkit's style lays a cell's text out: inside the cell, less
    // the focus frame's margin and a pixel on either side, cut by the
    // view's elide mode.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    // With a focus margin of 2 pixels, margin is 3, and a cell 80 pixels wide leaves 74 for the
    // text.
    const int width = view->visualRect(index).width() - 2 * margin;
    return view->fontMetrics().elidedText(text, view->textElideMode(), width).toStdString();
}

int FirstShownListRow(const CWnd& list)
{
    const ListView* view = ListOf(list);
    return view != nullptr ? view->ShownRows().first : -1;
}

void ClickListHeading(CWnd& list, int column)
{
    ListView* view = ListOf(list);
    if (view == nullptr)
        return;
    QHeaderView* header = view->horizontalHeader();
    // The section's position already takes sideways scrolling into account. A section at 120 that
    // is 60 wide is clicked at 150, well away from its edges, where a press would start a resize.
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, header->height() / 2));
    ProcessEvents();
}

namespace {

// Scrolls first, lets the view settle and only then measures, because the rectangle is relative to
// the viewport and moves with the scrolling.
QPoint RowPoint(ListView* view, int row)
{
    const QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    ProcessEvents();
    return view->visualRect(index).center();
}

}  // namespace

void ClickListRow(CWnd& list, int row)
{
    if (ListView* view = ListOf(list)) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, RowPoint(view, row));
        ProcessEvents();
    }
}

void ActivateListRow(CWnd& list, int row)
{
    if (ListView* view = ListOf(list)) {
        // Measured once, so that both clicks fall on the same point and the list is not scrolled
        // between them.
        const QPoint point = RowPoint(view, row);
        // A double click begins with the click that selects the row.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, point);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, point);
        ProcessEvents();
    }
}

int SelectedListRow(const CWnd& list)
{
    const ListView* view = ListOf(list);
    return view != nullptr ? view->SelectedRow() : -1;
}

std::vector<int> SelectedListRows(const CWnd& list)
{
    std::vector<int> rows;
    const ListView* view = ListOf(list);
    if (view == nullptr || view->selectionModel() == nullptr)
        return rows;
    for (const QModelIndex& index : view->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // The selection model gives the rows in no promised order, so they are sorted for comparing.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ClickListRowHolding(CWnd& list, int row, unsigned modifiers)
{
    if (ListView* view = ListOf(list)) {
        // The modifiers are flags on the click. What they do to the selection is decided by the
        // list's selection mode.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, ModifiersOf(modifiers), RowPoint(view, row));
        ProcessEvents();
    }
}

// Asks the list's own state first and then its first cell. When there is no table interface or no
// cell to ask, the answer is false.
bool AccessibleMultiSelectable(const CWnd& list)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(WidgetOf(list));
    if (accessible == nullptr)
        return false;
    const auto several = [](const QAccessible::State& state) { return state.multiSelectable || state.extSelectable; };
    if (several(accessible->state()))
        return true;
    // The toolkit's table says it of its rows, each of which a screen
    // reader reads as it reaches it.
    QAccessibleTableInterface* table = accessible->tableInterface();
    QAccessibleInterface* cell = table != nullptr ? table->cellAt(0, 0) : nullptr;
    return cell != nullptr && several(cell->state());
}

std::vector<std::string> AccessibleListRow(const CWnd& list, int row)
{
    std::vector<std::string> cells;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(WidgetOf(list));
    QAccessibleTableInterface* table = accessible != nullptr ? accessible->tableInterface() : nullptr;
    if (table == nullptr)
        return cells;
    for (int column = 0; column < table->columnCount(); ++column) {
        QAccessibleInterface* cell = table->cellAt(row, column);
        // A missing cell adds an empty text, so that each entry keeps the index of its column.
        cells.push_back(cell != nullptr ? cell->text(QAccessible::Name).toStdString() : std::string());
    }
    return cells;
}

namespace {

PictureView* PictureOf(const CWnd& picture)
{
    return dynamic_cast<PictureView*>(WidgetOf(picture));
}

// The model comes from the dialog manager by the control's handle and not from the view. It is
// null when there is no manager or the control has no model.
const CPictureModel* PictureModelOf(const CWnd& picture)
{
    const CDialogManager* manager = AfxGetDialogManager();
    const CControlModel* model = manager != nullptr ? manager->GetControlModel(picture.GetSafeHwnd()) : nullptr;
    return model != nullptr ? model->Picture() : nullptr;
}

}  // namespace

void PointPictureCell(CWnd& picture, int cell)
{
    PictureView* view = PictureOf(picture);
    if (view == nullptr)
        return;
    const QPointF point = view->CellRect(cell).center();
    // A move with no button held, as when the mouse hovers. Qt passes such a move only to a widget
    // that has mouse tracking on.
    QMouseEvent move(QEvent::MouseMove, point, view->mapToGlobal(point), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    ProcessEvents();
}

void ActivatePictureCell(CWnd& picture, int cell)
{
    PictureView* view = PictureOf(picture);
    if (view == nullptr)
        return;
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, view->CellRect(cell).center());
    ProcessEvents();
}

// Reads the picture as it is drawn: the pixel in the middle of each cell is matched by colour to a
// letter. This checks the painting and not only the model.
std::vector<std::string> PictureLines(const CWnd& picture)
{
    std::vector<std::string> lines;
    PictureView* view = PictureOf(picture);
    const CPictureModel* model = PictureModelOf(picture);
    if (view == nullptr || model == nullptr)
        return lines;
    const QImage image = view->grab().toImage();
    const qreal ratio = view->devicePixelRatioF();
    const QColor mark = view->palette().color(QPalette::Text);
    for (int cell = 0; cell < model->CellCount(); ++cell) {
        // Starts a line at each multiple of the column count: with 10 columns, at cells 0, 10 and
        // 20. The last line may be shorter.
        if (cell % model->Columns() == 0)
            lines.emplace_back();
        const QPoint middle = view->CellRect(cell).center();
        // The grabbed image is in device pixels while CellRect is not: at a ratio of 1.5 the
        // middle (10, 6) is read at (15, 9).
        const QColor shown = image.pixelColor(QPoint(static_cast<int>(middle.x() * ratio), static_cast<int>(middle.y() * ratio)));
        // A middle in the palette's text colour gives "*" before any cell style is looked at.
        char letter = shown == mark ? '*' : '?';
        // Tries the 256 cell values until one has the colour shown. Where two values share a
        // colour, the lower one gives the letter; "?" is left when no colour matches exactly.
        for (int value = 0; value < 256 && letter == '?'; ++value) {
            const PictureCellStyle style = model->StyleOf(static_cast<std::uint8_t>(value));
            if (QColor(GetRValue(style.colour), GetGValue(style.colour), GetBValue(style.colour)) == shown &&
                style.letter != '?')
                letter = style.letter;
        }
        lines.back() += letter;
    }
    return lines;
}

int ProgressValue(const CWnd& progress)
{
    const auto* bar = qobject_cast<const QProgressBar*>(WidgetOf(progress));
    return bar != nullptr ? bar->value() : 0;
}

RECT ClientRect(const CWnd& control)
{
    const QRect rect = WidgetOf(control)->geometry();
    // A RECT ends one past its last pixel, where QRect::right() is the last pixel itself. A
    // control at 10 that is 50 wide ends at 60, not 59. The position is relative to the parent
    // widget.
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

std::string FontFamily(const CWnd& control)
{
    // QFontInfo tells the family in use after matching, which may differ from the family the font
    // asked for.
    return QFontInfo(WidgetOf(control)->font()).family().toStdString();
}

double TextWidth(const CWnd& control, const char* utf8)
{
    return QFontMetricsF(WidgetOf(control)->font()).horizontalAdvance(QString::fromUtf8(utf8));
}

std::string ClipboardText()
{
    return QGuiApplication::clipboard()->text().toStdString();
}

bool SaveWindowPicture(const CWnd& dialog, const std::string& path)
{
    return WidgetOf(dialog)->window()->grab().save(QString::fromStdString(path), "PNG");
}

std::vector<int> WindowIconWidths(const CWnd& dialog)
{
    const QIcon icon = WidgetOf(dialog)->window()->windowIcon();
    std::vector<int> widths;
    // Measures the pixmap the icon really yields for each size it offers, not the size as listed.
    for (const QSize& size : icon.availableSizes())
        widths.push_back(icon.pixmap(size).width());
    return widths;
}

bool IsMinimized(const CWnd& dialog)
{
    return WidgetOf(dialog)->window()->isMinimized();
}

// Shared, so that the timer's callback can hold it while the script runs, even if the watcher is
// destroyed in the meantime.
struct ModalWatcher::State {
    QTimer timer;
    bool ran = false;
};

// Looks every 10 milliseconds for a modal dialog other than the current window and runs the script
// on the first one, once. The timer fires in the dialog's own loop, which is what lets the script
// act while the code that opened the dialog is blocked.
ModalWatcher::ModalWatcher(const CWnd& current, std::function<void(CWnd& dialog)> script)
    : m_state(std::make_shared<State>())
{
    QWidget* currentWindow = WidgetOf(current)->window();
    // The callback belongs to a timer inside the state, so a strong pointer in it would keep the
    // state alive for ever. With a weak one, destroying the watcher ends the watching.
    std::weak_ptr<State> weak = m_state;
    m_state->timer.setInterval(10);
    QObject::connect(&m_state->timer, &QTimer::timeout, [weak, currentWindow, script = std::move(script)] {
        auto state = weak.lock();
        QWidget* modal = QApplication::activeModalWidget();
        // Passes over a dialog that is not visible yet and modal windows that are not a
        // DialogWindow, such as a QMessageBox, which MessageBoxReader handles.
        if (!state || modal == nullptr || modal == currentWindow || !modal->isVisible() ||
            dynamic_cast<DialogWindow*>(modal) == nullptr)
            return;
        // Stopped before the script is called: the script may run the event loop, and a further
        // tick would start it a second time.
        state->timer.stop();
        state->ran = true;
        script(*CWnd::FromHandle(ToHandle(modal)));
    });
    m_state->timer.start();
}

ModalWatcher::~ModalWatcher() = default;

bool ModalWatcher::Ran() const
{
    return m_state->ran;
}

bool ShowsBusyCursor()
{
    // Null when no override cursor is set. Only the busy shape counts; the wait cursor is another
    // shape.
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor != nullptr && cursor->shape() == Qt::BusyCursor;
}

void CloseWindow(CWnd& dialog)
{
    WidgetOf(dialog)->window()->close();
    ProcessEvents();
}

void SetClientSize(CWnd& dialog, int width, int height)
{
    WidgetOf(dialog)->setFixedSize(width, height);
    ProcessEvents();
}

void PaintNow(CWnd& dialog)
{
    // Grabbing draws the widget at once, so its paint code has run when this returns. The picture
    // itself is dropped.
    WidgetOf(dialog)->grab();
}

std::uint32_t PaintAndReadPixel(CWnd& dialog, int x, int y)
{
    const QPixmap picture = WidgetOf(dialog)->grab();
    const QImage image = picture.toImage();
    const qreal ratio = picture.devicePixelRatio();
    const QPoint point(static_cast<int>(x * ratio), static_cast<int>(y * ratio));
    // A point outside the picture gives 0. An opaque pixel has its alpha bits set, so even black
    // reads as 0xFF000000 and cannot be confused with that.
    return image.valid(point) ? image.pixel(point) : 0;
}

DevicePixels DevicePixelsOf(CWnd& dialog)
{
    const QPixmap picture = WidgetOf(dialog)->grab();
    // Width and height are in device pixels: a dialog 200 wide at a ratio of 1.5 reports 300.
    return {picture.width(), picture.height(), WidgetOf(dialog)->devicePixelRatioF()};
}

std::vector<std::string> ControlTexts(const CWnd& dialog)
{
    std::vector<std::string> texts;
    // Direct children only, so the inner widgets of a combo box or a list do not appear as
    // controls of their own.
    for (QWidget* child : WidgetOf(dialog)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const auto* label = qobject_cast<const QLabel*>(child);
        if (label != nullptr && !label->pixmap().isNull()) {
            // The size is independent of the screen's scale, so an icon reads as, say, "<icon 32 x
            // 32>" at any ratio.
            const QSize size = label->pixmap().deviceIndependentSize().toSize();
            texts.push_back("<icon " + std::to_string(size.width()) + " x " + std::to_string(size.height()) + ">");
        } else {
            texts.push_back(GetWidgetText(child).toStdString());
        }
    }
    return texts;
}

bool IsOwnedBy(const CWnd& window, const CWnd& owner)
{
    const QWidget* widget = WidgetOf(window);
    // Compares the windows of both sides, so a parent that is a widget inside the owner counts as
    // well. A control inside a dialog is not a window and gives false.
    return widget->isWindow() && widget->parentWidget() != nullptr &&
           widget->parentWidget()->window() == WidgetOf(owner)->window();
}

int ScreenLines(const CWnd& edit)
{
    auto* text = qobject_cast<QPlainTextEdit*>(WidgetOf(edit));
    if (text == nullptr)
        return 0;
    QTextDocument* document = text->document();
    int lines = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // The edit lays out only what it shows; asking for the block's
        // rectangle lays it out.
        document->documentLayout()->blockBoundingRect(block);
        // Counts lines as laid out, not paragraphs: a paragraph wrapped over three lines adds 3.
        lines += block.layout() != nullptr ? block.layout()->lineCount() : 0;
    }
    return lines;
}

AccessibleWindow AccessibleWindowOf(const CWnd& window)
{
    return AccessibleWindowOf(WidgetOf(window)->window());
}

// Shared with the timer's callback in the same way as the state of ModalWatcher.
struct MessageBoxReader::State {
    QTimer timer;
    std::vector<AccessibleWindow> seen;
};

// Looks every 10 milliseconds for a visible QMessageBox, notes its role and name and dismisses it
// with Esc. Unlike ModalWatcher the timer keeps running, so boxes that come one after the other
// are all read, in order.
MessageBoxReader::MessageBoxReader() : m_state(std::make_shared<State>())
{
    std::weak_ptr<State> weak = m_state;
    m_state->timer.setInterval(10);
    QObject::connect(&m_state->timer, &QTimer::timeout, [weak] {
        auto state = weak.lock();
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!state || box == nullptr || !box->isVisible())
            return;
        // Read before the key is sent, since Esc closes the box and its accessible name could no
        // longer be asked for.
        state->seen.push_back(AccessibleWindowOf(box));
        QTest::keyClick(box, Qt::Key_Escape);
    });
    m_state->timer.start();
}

MessageBoxReader::~MessageBoxReader() = default;

// The reference is good for as long as the reader lives, and the list behind it grows as further
// boxes are read.
const std::vector<AccessibleWindow>& MessageBoxReader::Seen() const
{
    return m_state->seen;
}

}  // namespace windowdriver
