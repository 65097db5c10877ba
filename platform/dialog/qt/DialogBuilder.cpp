#include "DialogBuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextCursor>

#include "DialogWindow.h"
#include "Icons.h"
#include "ListView.h"
#include "MultiLineEdit.h"
#include "PictureView.h"
#include "QtText.h"
#include "WindowRecord.h"
#include "platform/dialog/CommonControls.h"
#include "platform/dialog/ResourceModule.h"

namespace {

// A resource text as the program would read it back: through code page 932.
QString ResourceQString(const char* utf8)
{
    return ToQString(ResourceText(utf8));
}

QString ItemText(const DialogItemTemplate& item)
{
    return ResourceQString(item.text);
}

Qt::Alignment StaticAlignment(DWORD style)
{
    switch (style & SS_TYPEMASK) {
    case SS_CENTER: return Qt::AlignHCenter | Qt::AlignTop;
    case SS_RIGHT: return Qt::AlignRight | Qt::AlignTop;
    default: return Qt::AlignLeft | Qt::AlignTop;
    }
}

QWidget* MakeGroupBox(const DialogItemTemplate& item, QWidget* parent)
{
    auto* group = new QGroupBox(ItemText(item), parent);
    // A group box only frames the controls that lie over it.
    group->setAttribute(Qt::WA_TransparentForMouseEvents);
    group->setFocusPolicy(Qt::NoFocus);
    return group;
}

QWidget* MakeCheckBox(const DialogItemTemplate& item, QWidget* parent, const WindowRecords& records)
{
    auto* box = new QCheckBox(ItemText(item), parent);
    QObject::connect(box, &QAbstractButton::clicked, box, [box, &records](bool checked) {
        records.Report(box, {ControlInput::What::Clicked, checked ? BST_CHECKED : BST_UNCHECKED});
    });
    return box;
}

QWidget* MakeButton(const DialogItemTemplate& item, QWidget* parent, const WindowRecords& records)
{
    auto* button = new QPushButton(ItemText(item), parent);
    button->setAutoDefault(false);
    button->setDefault((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [button, &records] { records.Report(button, {ControlInput::What::Clicked}); });
    return button;
}

QWidget* MakeEdit(const DialogItemTemplate& item, QWidget* parent, bool multiLine, const WindowRecords& records)
{
    const bool framed = (item.style & WS_BORDER) != 0 || (item.exStyle & WS_EX_CLIENTEDGE) != 0;
    if (multiLine) {
        auto* edit = new MultiLineEdit(parent);
        edit->setUndoRedoEnabled(false);
        edit->setTabChangesFocus(true);
        if ((item.style & ES_READONLY) != 0) {
            edit->setReadOnly(true);
            // As a read-only edit does: select with mouse and keys, copy.
            edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        }
        // A multi-line edit with a horizontal scroll bar never wraps.
        if ((item.style & (WS_HSCROLL | ES_AUTOHSCROLL)) != 0)
            edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        edit->setVerticalScrollBarPolicy((item.style & WS_VSCROLL) != 0 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        edit->setHorizontalScrollBarPolicy((item.style & WS_HSCROLL) != 0 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        if (!framed)
            edit->setFrameShape(QFrame::NoFrame);
        // A click or a key that moves the caret; the program's own text and
        // selection say nothing (SetText, and Report while showing).
        QObject::connect(edit, &QPlainTextEdit::cursorPositionChanged, edit, [edit, &records] {
            if (edit->SettingText())
                return;
            const QTextCursor cursor = edit->textCursor();
            records.Report(edit, {ControlInput::What::SelectionMoved, cursor.anchor(), cursor.position()});
        });
        return edit;
    }
    auto* edit = new QLineEdit(parent);
    edit->setFrame(framed);
    edit->setReadOnly((item.style & ES_READONLY) != 0);
    if ((item.style & ES_RIGHT) != 0 || (item.exStyle & WS_EX_RIGHT) != 0)
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Only what the user types: the program's own SetWindowText says nothing.
    QObject::connect(edit, &QLineEdit::textEdited, edit,
                     [edit, &records] { records.Report(edit, {ControlInput::What::TextEdited}); });
    return edit;
}

QWidget* MakeComboBox(const DialogItemTemplate& item, QWidget* parent, WindowRecords& records)
{
    auto* combo = new QComboBox(parent);
    if ((item.style & CBS_TYPEMASK) == CBS_DROPDOWN) {
        combo->setEditable(true);
        // The edit field is typed into; nothing it holds joins the list.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setCompleter(nullptr);
        if ((item.exStyle & WS_EX_RIGHT) != 0)
            combo->lineEdit()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // The user moves the selection with the keys or the wheel as well as by
    // choosing from the list; only a choice is told to the dialog.
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo,
                     [combo, &records](int index) { records.Report(combo, {ControlInput::What::ComboSelection, index}); });
    QObject::connect(combo, &QComboBox::activated, combo,
                     [combo, &records](int index) { records.Report(combo, {ControlInput::What::ComboChosen, index}); });
    return combo;
}

QWidget* MakeList(const DialogItemTemplate& item, QWidget* parent, WindowRecords& records)
{
    auto* list = new ListView(records, parent);
    // A list made for several rows takes Ctrl and Shift with the clicks and
    // arrows, as the window system's does; every other one keeps one row.
    if ((item.style & LVS_SINGLESEL) == 0)
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    if ((item.style & WS_BORDER) == 0 && (item.exStyle & WS_EX_CLIENTEDGE) == 0)
        list->setFrameShape(QFrame::NoFrame);
    return list;
}

QWidget* MakeProgress(QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    // The window system's bar shows no figure; screen readers still read
    // the percentage. The range and position come with the model.
    bar->setTextVisible(false);
    bar->setValue(0);
    bar->setFocusPolicy(Qt::NoFocus);
    return bar;
}

QWidget* MakeStatic(const DialogItemTemplate& item, QWidget* parent, const CResourceModule& module, IconCache& icons)
{
    auto* label = new QLabel(parent);
    if ((item.style & SS_TYPEMASK) == SS_ICON) {
        // The text names the icon resource; the control shows it at the
        // standard icon size.
        constexpr int kIconSize = 32;
        const IconResource* resource = module.FindIcon(QString::fromUtf8(item.text).toUInt());
        const QIcon icon = IconFromHandle(resource != nullptr ? icons.Load(*resource) : nullptr);
        label->setPixmap(icon.pixmap(kIconSize, kIconSize));
        label->setFocusPolicy(Qt::NoFocus);
        return label;
    }
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(StaticAlignment(item.style));
    label->setWordWrap(true);
    label->setText(ItemText(item));
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

QWidget* MakeControl(const DialogItemTemplate& item, ControlKind kind, QWidget* parent, const DialogBuild& build)
{
    switch (kind) {
    case ControlKind::GroupBox: return MakeGroupBox(item, parent);
    case ControlKind::CheckBox: return MakeCheckBox(item, parent, build.records);
    case ControlKind::Button: return MakeButton(item, parent, build.records);
    case ControlKind::Edit:
    case ControlKind::MultiLineEdit:
        return MakeEdit(item, parent, kind == ControlKind::MultiLineEdit, build.records);
    case ControlKind::ComboBox: return MakeComboBox(item, parent, build.records);
    case ControlKind::Static: return MakeStatic(item, parent, build.module, build.icons);
    case ControlKind::List: return MakeList(item, parent, build.records);
    case ControlKind::Progress: return MakeProgress(parent);
    case ControlKind::Picture: return new PictureView(build.records, parent);
    case ControlKind::None: break;
    }
    return nullptr;
}

using PlacedControls = std::vector<std::pair<const DialogItemTemplate*, QWidget*>>;

// The nearest static text to the left of `item` on the same line.
const QLabel* LabelBeside(const DialogItemTemplate& item, const PlacedControls& controls)
{
    const QLabel* best = nullptr;
    int bestDistance = 0;
    for (const auto& [other, candidate] : controls) {
        const auto* label = qobject_cast<const QLabel*>(candidate);
        if (label == nullptr || other->x + other->cx > item.x + 2)
            continue;
        const bool sameLine = other->y < item.y + 14 && other->y + other->cy > item.y;
        const int distance = item.x - (other->x + other->cx);
        if (sameLine && (best == nullptr || distance < bestDistance)) {
            best = label;
            bestDistance = distance;
        }
    }
    return best;
}

// The nearest static text just above `item`, over some of its width: where
// a dialog puts the heading of a list or a bar.
const QLabel* LabelAbove(const DialogItemTemplate& item, const PlacedControls& controls)
{
    constexpr int kMostGap = 12;
    const QLabel* best = nullptr;
    int bestGap = 0;
    for (const auto& [other, candidate] : controls) {
        const auto* label = qobject_cast<const QLabel*>(candidate);
        const int gap = item.y - (other->y + other->cy);
        const bool over = other->x < item.x + item.cx && other->x + other->cx > item.x;
        if (label == nullptr || !over || gap < -1 || gap > kMostGap)
            continue;
        if (best == nullptr || gap < bestGap) {
            best = label;
            bestGap = gap;
        }
    }
    return best;
}

// A label's text as a screen reader should say it: without the '&' that
// marks its mnemonic, "&&" standing for one '&'.
QString WithoutMnemonic(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        plain += text[i];
    }
    return plain;
}

// Screen readers name a field by the label beside it, as the window system
// does for a control without text of its own: the nearest static text to its
// left on the same line. A list or a progress bar takes its template text,
// or else such a label, or else the one just above it.
void NameFieldsByLabels(const PlacedControls& controls)
{
    for (const auto& [item, widget] : controls) {
        const bool field = qobject_cast<QLineEdit*>(widget) != nullptr || qobject_cast<QComboBox*>(widget) != nullptr;
        const bool headed = dynamic_cast<ListView*>(widget) != nullptr || qobject_cast<QProgressBar*>(widget) != nullptr ||
                            dynamic_cast<PictureView*>(widget) != nullptr;
        if (!field && !headed)
            continue;
        if (headed && item->text != nullptr && item->text[0] != '\0') {
            widget->setAccessibleName(ItemText(*item));
            continue;
        }
        const QLabel* label = LabelBeside(*item, controls);
        if (label == nullptr && headed)
            label = LabelAbove(*item, controls);
        if (label == nullptr)
            continue;
        widget->setAccessibleName(WithoutMnemonic(label->text()));
        // A label's mnemonic moves the focus to the field it names, as a
        // static's does before the next control; without a buddy the toolkit
        // would draw the '&' as it stands.
        if (label->text().contains(u'&'))
            const_cast<QLabel*>(label)->setBuddy(widget);
    }
}

}  // namespace

DialogBaseUnits BaseUnitsOf(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {(letters / 26 + 1) / 2, metrics.height()};
}

DialogWindow* BuildDialogWindow(const DialogBuild& build)
{
    const DialogTemplate& dialog = build.dialog;
    const DialogLayout& layout = build.layout;

    Qt::WindowFlags flags = (build.owner == nullptr || (dialog.exStyle & WS_EX_APPWINDOW) != 0) ? Qt::Window : Qt::Dialog;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if ((dialog.style & WS_SYSMENU) != 0)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if ((dialog.style & WS_MINIMIZEBOX) != 0 && (dialog.style & WS_SYSMENU) != 0)
        flags |= Qt::WindowMinimizeButtonHint;
    auto* window = new DialogWindow(build.records, build.owner, flags);
    build.records.Of(window).isDialog = true;
    window->setFont(build.font);
    window->setWindowTitle(ResourceQString(dialog.caption));
    // No sizing border: the window keeps the template's size.
    window->setFixedSize(layout.width, layout.height);

    PlacedControls controls;
    QWidget* previousTabStop = nullptr;
    build.controls.assign(dialog.items.size(), nullptr);
    for (std::size_t i = 0; i < dialog.items.size() && i < layout.items.size(); ++i) {
        const DialogItemTemplate& item = dialog.items[i];
        const DialogItemLayout& placed = layout.items[i];
        QWidget* widget = MakeControl(item, placed.kind, window, build);
        if (widget == nullptr)
            continue;
        build.records.SetControlId(widget, window, item.id);
        build.controls[i] = ToHandle(widget);
        const RECT& place = placed.rect;
        const int x = place.left;
        const int y = place.top;
        const int width = place.right - place.left;
        const int height = place.bottom - place.top;
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            // The template's height is that of the dropped list.
            combo->setGeometry(x, y, width, combo->sizeHint().height());
        } else {
            widget->setGeometry(x, y, width, height);
        }
        // The dialog manager moves the focus on Tab; the toolkit's own
        // chain follows the same order, for what else walks it.
        if (TakesFocus(placed.kind))
            widget->setFocusPolicy(placed.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
        if (placed.tabStop) {
            if (previousTabStop != nullptr)
                QWidget::setTabOrder(previousTabStop, widget);
            previousTabStop = widget;
        }
        if ((item.style & WS_DISABLED) != 0)
            widget->setEnabled(false);
        widget->setVisible((item.style & WS_VISIBLE) != 0);
        if (qobject_cast<QGroupBox*>(widget) != nullptr)
            widget->lower();
        controls.emplace_back(&item, widget);
    }
    NameFieldsByLabels(controls);
    return window;
}
