/*
 * Carries out the dialog manager's window calls on toolkit widgets. A window handle is turned into
 * its widget by ToWidget, and a paint handle is a QPainter in disguise. The window records are
 * shared with the views, the dialog builder and the key input, and lead from a widget to its modal
 * loop, drop target and paint state. Install supplies the callbacks and makes the helpers for
 * keys, busy waits and type-ahead; calls that use the last two also work before it, without them.
 * BeginPaint and EndPaint must come in pairs, as must RunModalLoop and the EndModalLoop that ends
 * it.
 */
#include "QtWindowSystem.h"

#include "WindowPlacement.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QWindow>

#include "Accessibility.h"
#include "BusyWait.h"
#include "ControlView.h"
#include "DialogBuilder.h"
#include "DialogWindow.h"
#include "DropTarget.h"
#include "FileChooser.h"
#include "FontMapping.h"
#include "KeyInput.h"
#include "ListView.h"
#include "PictureView.h"
#include "QtText.h"
#include "TypeAhead.h"
#include "WidgetText.h"
#include "platform/dialog/CFont.h"
#include "platform/dialog/ResourceModule.h"

namespace {

// DrawIcon paints at this size whatever sizes the icon holds.
constexpr int kStandardIconSize = 32;

// Null for a null handle and for a painter that is not painting, so that the drawing calls can
// simply decline.
QPainter* PainterOf(HDC dc)
{
    auto* painter = reinterpret_cast<QPainter*>(dc);
    return painter != nullptr && painter->isActive() ? painter : nullptr;
}

// For a window this is the corner inside the frame and title bar; a control's corner is mapped to
// the screen.
QPoint ClientOrigin(const QWidget* widget)
{
    return widget->isWindow() ? widget->geometry().topLeft() : widget->mapToGlobal(QPoint(0, 0));
}

// Null when the handle is null or names another kind of control; the list calls below then answer
// 0 or false. The cast is dynamic_cast because ListView does not declare Q_OBJECT, which
// qobject_cast needs.
ListView* ListViewOf(HWND list)
{
    return list != nullptr ? dynamic_cast<ListView*>(ToWidget(list)) : nullptr;
}

const PictureView* PictureViewOf(HWND picture)
{
    return picture != nullptr ? dynamic_cast<const PictureView*>(ToWidget(picture)) : nullptr;
}

}  // namespace

// The toolkit keeps the reference to argc and the argv pointer, so both must outlive the
// application made here. An application that already exists is used and left to its owner.
QtWindowSystem::QtWindowSystem(int& argc, char** argv)
{
    if (QCoreApplication::instance() == nullptr)
        m_ownApplication = std::make_unique<QApplication>(argc, argv);
    InstallFontSubstitutions();
    InstallDialogAccessibility();
}

QtWindowSystem::~QtWindowSystem()
{
    // Windows still open go before their records and the toolkit.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // The list is a copy made before the first delete, and a deleted window takes its child
        // windows with it, so the records are asked afresh for each entry.
        if (m_records.IsDialog(window))
            delete window;
    }
    // Done in the body, while the records and an application made here still exist.
    m_typeAhead.reset();
    m_keyInput.reset();
}

// A second call replaces the callbacks but keeps the helpers already made.
void QtWindowSystem::Install(const WindowSystemCallbacks& callbacks)
{
    m_records.SetCallbacks(callbacks);
    if (!m_keyInput)
        m_keyInput = std::make_unique<KeyInput>(m_records);
    if (!m_busyWait) {
        m_busyWait = std::make_unique<BusyWait>();
        // Tells the busy wait which widget is a cancel control: one recorded under IDCANCEL. A
        // dialog's own record does not count, even with the same number.
        m_busyWait->SetCancelControlTest([this](QWidget* widget) {
            const WindowRecord* record = m_records.Find(widget);
            return record != nullptr && record->id == IDCANCEL && !record->isDialog;
        });
    }
    if (!m_typeAhead)
        m_typeAhead = std::make_unique<TypeAhead>();
}

bool QtWindowSystem::WaitUntil(CWaitCondition& condition, WaitClock::time_point deadline)
{
    // Before Install there is no busy wait, and the condition blocks by itself.
    if (!m_busyWait)
        return condition.BlockUntil(deadline);
    return m_busyWait->Wait(condition, deadline);
}

void QtWindowSystem::BeginBusy(HWND window)
{
    if (m_busyWait)
        m_busyWait->BeginBusy(ToWidget(window));
}

bool QtWindowSystem::PumpBusy()
{
    // Without a busy wait nothing is pumped and the answer is true.
    return !m_busyWait || m_busyWait->PumpBusy();
}

void QtWindowSystem::EndBusy()
{
    if (m_busyWait)
        m_busyWait->EndBusy();
}

HWND QtWindowSystem::CreateDialogWindow(const CResourceModule& module, const DialogTemplate& dialog,
                                        const DialogLayout& layout, HWND owner, const LOGFONT& fontDescription,
                                        std::vector<HWND>& controls)
{
    if (QCoreApplication::instance() == nullptr)
        return nullptr;
    // The owner may be given as a control; the new dialog then belongs to the top-level window
    // around it.
    QWidget* ownerWindow = owner != nullptr ? ToWidget(owner)->window() : nullptr;
    const QFont qtFont = FontFromLogFont(fontDescription);
    return ToHandle(BuildDialogWindow({module, dialog, layout, ownerWindow, qtFont, m_records, m_icons, controls}));
}

// Maps the font just as CreateDialogWindow does, so that a layout measured in these units fits the
// font the dialog gets.
DialogBaseUnits QtWindowSystem::GetDialogBaseUnits(const LOGFONT& fontDescription) const
{
    return BaseUnitsOf(FontFromLogFont(fontDescription));
}

// The widget is deleted at once, not later from the event loop, so neither its handle nor those of
// its controls may be used afterwards.
void QtWindowSystem::DestroyWindow(HWND window)
{
    // Its records go with the widgets, each control's before the dialog's.
    delete ToWidget(window);
}

HWND QtWindowSystem::GetParent(HWND window) const
{
    // A top-level window has an owner at most, never a parent.
    QWidget* widget = ToWidget(window);
    return widget->isWindow() ? nullptr : m_records.HandleOf(widget->parentWidget());
}

HWND QtWindowSystem::GetFocus() const
{
    return m_records.HandleOf(QApplication::focusWidget());
}

void QtWindowSystem::SetFocus(HWND window)
{
    // This reason leaves a field's selection as it is, unlike the one in FocusControl.
    ToWidget(window)->setFocus(Qt::OtherFocusReason);
}

void QtWindowSystem::FocusControl(HWND control)
{
    // As Tab moves it: a field's text is selected.
    ToWidget(control)->setFocus(Qt::TabFocusReason);
}

bool QtWindowSystem::IsWindowEnabled(HWND window) const
{
    // Also false for a control that is enabled itself but sits in a disabled parent.
    return ToWidget(window)->isEnabled();
}

void QtWindowSystem::SetWindowText(HWND window, const CString& text)
{
    SetWidgetText(ToWidget(window), ToQString(text));
}

CString QtWindowSystem::GetWindowText(HWND window) const
{
    return ToCString(GetWidgetText(ToWidget(window)));
}

// Hiding and minimizing are told apart; every other command shows and activates the window.
void QtWindowSystem::ShowWindow(HWND window, int command)
{
    QWidget* widget = ToWidget(window);
    switch (command) {
    case SW_HIDE: widget->hide(); break;
    case SW_MINIMIZE: widget->showMinimized(); break;
    default: {
        // Read before show(), after which the window would count as visible and neither the
        // placing nor the type-ahead would happen.
        const bool opening = widget->isWindow() && !widget->isVisible();
        // A window of its own opens beside its owner; a modal one (shown by
        // RunModalLoop) stays where the toolkit centres it.
        if (opening && widget->parentWidget() != nullptr && widget->windowModality() == Qt::NonModal)
            MoveBesideOwner(widget);
        widget->show();
        // For a control this activates the window that contains it.
        widget->activateWindow();
        if (opening && m_typeAhead)
            m_typeAhead->Opened(widget);
        break;
    }
    }
}

bool QtWindowSystem::IsWindowVisible(HWND window) const
{
    return ToWidget(window)->isVisible();
}

bool QtWindowSystem::IsIconic(HWND window) const
{
    return ToWidget(window)->isMinimized();
}

RECT QtWindowSystem::GetClientRect(HWND window) const
{
    const QWidget* widget = ToWidget(window);
    return {0, 0, widget->width(), widget->height()};
}

// Right and bottom are exclusive, and a window's frame is left out: a client area of 300 by 200 at
// (100, 80) gives {100, 80, 400, 280}.
RECT QtWindowSystem::GetWindowRect(HWND window) const
{
    const QWidget* widget = ToWidget(window);
    const QPoint topLeft = ClientOrigin(widget);
    return {topLeft.x(), topLeft.y(), topLeft.x() + widget->width(), topLeft.y() + widget->height()};
}

POINT QtWindowSystem::GetClientOrigin(HWND window) const
{
    const QPoint origin = ClientOrigin(ToWidget(window));
    return {origin.x(), origin.y()};
}

// The rectangle is relative to the parent for a control and to the screen for a window. A window's
// is again without its frame, so what GetWindowRect gave for it can be passed back unchanged.
void QtWindowSystem::MoveWindow(HWND window, const RECT& rect, bool repaint)
{
    QWidget* widget = ToWidget(window);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // A combo box's window height is that of its dropped list; the field
        // itself keeps its own height.
        const int fieldHeight = combo->height();
        const int rowHeight = qMax(1, combo->fontMetrics().height() + 2);
        // What the height leaves below the field is shared out in rows: height 122, field 22 and
        // rows of 20 give 5 visible items. A height no greater than the field's still gives 1.
        combo->setMaxVisibleItems(qMax(1, (height - fieldHeight) / rowHeight));
        combo->setGeometry(rect.left, rect.top, width, fieldHeight);
    } else {
        widget->setGeometry(rect.left, rect.top, width, height);
    }
    if (repaint)
        widget->update();
}

HICON QtWindowSystem::LoadIcon(const IconResource& icon)
{
    return m_icons.Load(icon);
}

void QtWindowSystem::SetWindowIcon(HWND window, HICON icon, bool /*big*/)
{
    // The toolkit keeps one icon with every size in it; both calls set it.
    ToWidget(window)->setWindowIcon(IconFromHandle(icon));
}

void QtWindowSystem::ApplyFont(HWND window, const LOGFONT& description, bool redraw)
{
    QWidget* widget = ToWidget(window);
    widget->setFont(FontFromLogFont(description));
    if (redraw)
        widget->update();
}

// The leading :: in the call is needed: inside the class the plain name finds this method, not the
// free function that does the work. A null control is passed over.
void QtWindowSystem::ShowControl(HWND control, const CControlModel& model, const ControlChange& change)
{
    if (control != nullptr)
        ::ShowControl(ToWidget(control), m_records, model, change);
}

bool QtWindowSystem::EnsureRowVisible(HWND list, int row, bool partly)
{
    ListView* view = ListViewOf(list);
    return view != nullptr && view->EnsureRowVisible(row, partly);
}

int QtWindowSystem::GetTopRow(HWND list) const
{
    const ListView* view = ListViewOf(list);
    return view != nullptr ? view->TopRow() : 0;
}

// 0 means that the handle is no list, as a list answers at least 1.
int QtWindowSystem::GetRowsPerPage(HWND list) const
{
    const ListView* view = ListViewOf(list);
    return view != nullptr ? view->RowsPerPage() : 0;
}

bool QtWindowSystem::GetPictureCapacity(HWND picture, int& columns, int& rows) const
{
    const PictureView* view = PictureViewOf(picture);
    // The caller's columns and rows are left untouched on failure.
    if (view == nullptr)
        return false;
    view->Capacity(columns, rows);
    return true;
}

int QtWindowSystem::GetColumnWidth(HWND list, int column) const
{
    const ListView* view = ListViewOf(list);
    return view != nullptr ? view->ColumnWidth(column) : 0;
}

bool QtWindowSystem::SetColumnWidth(HWND list, int column, int width)
{
    ListView* view = ListViewOf(list);
    return view != nullptr && view->SetColumnWidth(column, width);
}

// Answers from the modifiers the records hold, and only for Shift, Control and Alt; any other key
// counts as up.
SHORT QtWindowSystem::GetKeyState(int virtualKey) const
{
    const Qt::KeyboardModifiers held = m_records.KeyModifiers();
    bool down = false;
    switch (virtualKey) {
    case VK_SHIFT: down = held.testFlag(Qt::ShiftModifier); break;
    case VK_CONTROL: down = held.testFlag(Qt::ControlModifier); break;
    case VK_MENU: down = held.testFlag(Qt::AltModifier); break;
    default: break;
    }
    // -32768 has only the top bit of a SHORT set, so both a test for a negative value and one with
    // 0x8000 see the key as down. The low toggle bit stays clear.
    return down ? static_cast<SHORT>(-32768) : 0;
}

// Runs the menu until it closes and returns the chosen item's id, or 0 when none was chosen. An
// item with id 0 could therefore not be told from a dismissed menu.
UINT QtWindowSystem::TrackPopupMenu(HWND window, std::span<const MenuItem> items, POINT screenPoint)
{
    QMenu popup(ToWidget(window));
    popup.setObjectName(QStringLiteral("systemMenu"));
    for (const MenuItem& item : items) {
        if ((item.flags & MF_SEPARATOR) != 0) {
            popup.addSeparator();
            continue;
        }
        QString text = ToQString(item.text);
        QString shortcut;
        // The shortcut follows a tab in the item's text: "Copy\tCtrl+C" becomes the text "Copy"
        // and the shortcut Ctrl+C. Text without a tab is used whole.
        if (const qsizetype tab = text.indexOf(QLatin1Char('\t')); tab >= 0) {
            shortcut = text.mid(tab + 1);
            text.truncate(tab);
        }
        QAction* action = popup.addAction(text);
        action->setData(item.id);
        if (!shortcut.isEmpty())
            action->setShortcut(QKeySequence(shortcut));
    }
    QAction* chosen = popup.exec(QPoint(screenPoint.x, screenPoint.y));
    return chosen != nullptr ? chosen->data().toUInt() : 0;
}

void QtWindowSystem::StartSystemMove(HWND window)
{
    // The window manager moves the window with the pointer or the keys, as
    // it does from its own title bar menu. Without one, nothing moves.
    if (QWindow* handle = ToWidget(window)->window()->windowHandle())
        handle->startSystemMove();
}

// The record's drop target tells whether dropping is on, so asking twice for the same state
// changes nothing.
void QtWindowSystem::DragAcceptFiles(HWND window, bool accept)
{
    QWidget* widget = ToWidget(window);
    WindowRecord& record = m_records.Of(widget);
    if (accept && record.dropTarget == nullptr) {
        widget->setAcceptDrops(true);
        record.dropTarget = new DropTarget(widget, m_records);
        // The drop target was made after these two helpers, so each is told to take its place in
        // front again, in the order Install made them.
        if (m_busyWait)
            m_busyWait->StayFirst();
        if (m_typeAhead)
            m_typeAhead->StayFirst();
    } else if (!accept && record.dropTarget != nullptr) {
        widget->setAcceptDrops(false);
        delete record.dropTarget;
        // Cleared so that a later call neither deletes it again nor takes dropping to be on still.
        record.dropTarget = nullptr;
    }
}

int QtWindowSystem::RunModalLoop(HWND window)
{
    QWidget* widget = ToWidget(window);
    // Set before show(), because a change of modality takes no effect on a window already visible.
    widget->setWindowModality(Qt::ApplicationModal);
    widget->show();
    widget->activateWindow();
    QEventLoop loop;
    // The loop lives on this stack frame; the record lends its address to EndModalLoop for as long
    // as exec() runs.
    m_records.Of(widget).modalLoop = &loop;
    const int result = loop.exec(QEventLoop::DialogExec);
    // The window may have been destroyed while the loop ran, and its record with it, so the record
    // is looked up again and not kept from before.
    if (WindowRecord* record = m_records.Find(widget))
        record->modalLoop = nullptr;
    return result;
}

// Only asks the loop to stop: RunModalLoop returns the result once control is back in its loop.
// The window is neither hidden nor destroyed here, and without a running loop nothing happens.
void QtWindowSystem::EndModalLoop(HWND window, int result)
{
    WindowRecord* record = m_records.Find(ToWidget(window));
    if (record != nullptr && record->modalLoop != nullptr)
        record->modalLoop->exit(result);
}

void QtWindowSystem::Beep()
{
    QApplication::beep();
}

bool QtWindowSystem::ChooseFile(HWND owner, const FileChooserRequest& request, std::string& path)
{
    return RunFileChooser(ToWidget(owner), request, path);
}

// Returns the position of the pressed button in request.buttons, not its result code, or -1 when
// none of them was pressed.
int QtWindowSystem::ShowMessageBox(HWND owner, const MessageBoxRequest& request)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The icon kinds are numbers within the mask, not separate bits: the exclamation's 0x30
    // contains the bits of both error (0x10) and question (0x20), so the masked value is compared
    // whole.
    switch (request.type & MB_ICONMASK) {
    case MB_ICONERROR: icon = QMessageBox::Critical; break;
    case MB_ICONQUESTION: icon = QMessageBox::Question; break;
    case MB_ICONEXCLAMATION: icon = QMessageBox::Warning; break;
    case MB_ICONINFORMATION: icon = QMessageBox::Information; break;
    default: break;
    }
    QMessageBox box(icon, ToQString(request.caption), ToQString(request.text), QMessageBox::NoButton, ToWidget(owner));
    std::vector<QPushButton*> buttons;
    for (const MessageBoxButton& button : request.buttons) {
        const QMessageBox::ButtonRole role = button.result == IDCANCEL ? QMessageBox::RejectRole : QMessageBox::AcceptRole;
        buttons.push_back(box.addButton(ToQString(button.text), role));
    }
    // An index outside the buttons gives null, which leaves the box without a button set for that
    // role.
    const auto at = [&buttons](int index) {
        return index >= 0 && static_cast<std::size_t>(index) < buttons.size() ? buttons[static_cast<std::size_t>(index)]
                                                                              : nullptr;
    };
    box.setDefaultButton(at(request.defaultButton));
    box.setEscapeButton(at(request.escapeButton));
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // Compared by address, so two buttons with the same text are still told apart.
        if (box.clickedButton() == buttons[i])
            return static_cast<int>(i);
    }
    return -1;
}

void QtWindowSystem::Invalidate(HWND window)
{
    QWidget* widget = ToWidget(window);
    widget->update();
    // A scrolling control paints its rows on a surface of its own.
    if (auto* view = qobject_cast<QAbstractScrollArea*>(widget))
        view->viewport()->update();
}

// Gives null unless the handle is a dialog that is being painted just now; DrawIcon and
// EraseBackground then do nothing.
HDC QtWindowSystem::BeginPaint(HWND window)
{
    auto* dialog = dynamic_cast<DialogWindow*>(ToWidget(window));
    const WindowRecord* record = m_records.Find(dialog);
    // The toolkit lets a widget be painted on only while it paints it.
    if (dialog == nullptr || record == nullptr || !record->painting)
        return nullptr;
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(dialog))
        return nullptr;
    // Ownership passes to the handle, so each one that is not null has to reach EndPaint, which
    // deletes the painter.
    return reinterpret_cast<HDC>(painter.release());
}

void QtWindowSystem::EndPaint(HWND /*window*/, HDC dc)
{
    // Takes the painter back and deletes it on return. PainterOf is not used here, since it would
    // hide an inactive painter, which has to be deleted too.
    std::unique_ptr<QPainter> painter(reinterpret_cast<QPainter*>(dc));
    if (painter && painter->isActive())
        painter->end();
}

BOOL QtWindowSystem::DrawIcon(HDC dc, HWND /*window*/, int x, int y, HICON icon)
{
    QPainter* painter = PainterOf(dc);
    if (painter == nullptr || icon == nullptr)
        return FALSE;
    // The icon picks the image that suits the surface's pixel density.
    IconFromHandle(icon).paint(painter, QRect(x, y, kStandardIconSize, kStandardIconSize));
    return TRUE;
}

void QtWindowSystem::EraseBackground(HDC dc, HWND window)
{
    QPainter* painter = PainterOf(dc);
    if (painter == nullptr || window == nullptr)
        return;
    const QWidget* widget = ToWidget(window);
    // The palette's brush follows the widget's own colours and the desktop's theme.
    painter->fillRect(widget->rect(), widget->palette().window());
}
