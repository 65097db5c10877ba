/*
 * Turns a dialog template into a window of Qt widgets. BuildDialogWindow settles the font first,
 * because the base units measured from it scale positions and sizes, then makes the window and
 * walks the items once, picking a widget by window class and style bits. Some template values,
 * such as sorting and the dropped height, are only kept as widget properties. Clicks and list
 * choices go back to the program through NotifyParent. Fields are named last, since a label may
 * come later in the template than its field.
 */
#include "DialogBuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVariant>
#include <cstring>
#include <vector>

#include "CFont.h"
#include "DialogWindow.h"
#include "FontMapping.h"
#include "Icons.h"
#include "QtText.h"
#include "WindowRegistry.h"

namespace {

// Adding half the divisor rounds non-negative values to the nearest pixel instead of down: 7 units
// at base 6 and divisor 4 give (42 + 2) / 4 = 11, where 10.5 is exact.
int Scale(int units, int base, int divisor)
{
    return (units * base + divisor / 2) / divisor;
}

bool IsClass(const DialogItemTemplate& item, const char* name)
{
    return std::strcmp(item.windowClass, name) == 0;
}

QString ItemText(const DialogItemTemplate& item)
{
    return ToQString(ResourceText(item.text));
}

Qt::Alignment StaticAlignment(DWORD style)
{
    switch (style & SS_TYPEMASK) {
    case SS_CENTER: return Qt::AlignHCenter | Qt::AlignTop;
    case SS_RIGHT: return Qt::AlignRight | Qt::AlignTop;
    default: return Qt::AlignLeft | Qt::AlignTop;
    }
}

QWidget* MakeButton(const DialogItemTemplate& item, QWidget* parent)
{
    // The type is a number in the low four bits, not a set of flags: BS_AUTOCHECKBOX (3) includes
    // the bit of BS_DEFPUSHBUTTON (1), so the masked value is compared whole.
    switch (item.style & BS_TYPEMASK) {
    case BS_GROUPBOX: {
        auto* group = new QGroupBox(ItemText(item), parent);
        // A group box only frames the controls that lie over it.
        group->setAttribute(Qt::WA_TransparentForMouseEvents);
        group->setFocusPolicy(Qt::NoFocus);
        return group;
    }
    case BS_AUTOCHECKBOX: {
        auto* box = new QCheckBox(ItemText(item), parent);
        QObject::connect(box, &QAbstractButton::clicked, box, [box] { NotifyParent(box, BN_CLICKED); });
        return box;
    }
    default: {
        auto* button = new QPushButton(ItemText(item), parent);
        button->setAutoDefault(false);
        button->setDefault((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        QObject::connect(button, &QAbstractButton::clicked, button, [button] { NotifyParent(button, BN_CLICKED); });
        return button;
    }
    }
}

QWidget* MakeEdit(const DialogItemTemplate& item, QWidget* parent)
{
    const bool framed = (item.style & WS_BORDER) != 0 || (item.exStyle & WS_EX_CLIENTEDGE) != 0;
    if ((item.style & ES_MULTILINE) != 0) {
        auto* edit = new QPlainTextEdit(parent);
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
        return edit;
    }
    auto* edit = new QLineEdit(parent);
    edit->setFrame(framed);
    edit->setReadOnly((item.style & ES_READONLY) != 0);
    if ((item.style & ES_RIGHT) != 0 || (item.exStyle & WS_EX_RIGHT) != 0)
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

QWidget* MakeComboBox(const DialogItemTemplate& item, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    // CBS_DROPDOWNLIST (3) contains the bit of CBS_DROPDOWN (2), so only comparing the whole
    // masked value keeps a pure list from becoming editable.
    if ((item.style & CBS_TYPEMASK) == CBS_DROPDOWN) {
        combo->setEditable(true);
        // The edit field is typed into; nothing it holds joins the list.
        combo->setInsertPolicy(QComboBox::NoInsert);
        // Qt gives an editable box a completer that would finish typed text from the list. The
        // call needs the line edit that setEditable creates.
        combo->setCompleter(nullptr);
        if ((item.exStyle & WS_EX_RIGHT) != 0)
            combo->lineEdit()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    combo->setProperty("morvaneSorted", (item.style & CBS_SORT) != 0);
    QObject::connect(combo, &QComboBox::activated, combo, [combo] { NotifyParent(combo, CBN_SELENDOK); });
    return combo;
}

QWidget* MakeStatic(const DialogItemTemplate& item, QWidget* parent)
{
    auto* label = new QLabel(parent);
    if ((item.style & SS_TYPEMASK) == SS_ICON) {
        // The text names the icon resource; the control shows it at the
        // standard icon size.
        constexpr int kIconSize = 32;
        // The text is the id in decimal digits; anything else converts to 0. An id the module
        // lacks yields a null handle, then an empty icon and an empty label.
        const QIcon icon = IconFromHandle(LoadIconResource(AfxGetResourceHandle(), QString::fromUtf8(item.text).toUInt()));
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

// Null stands for a class outside these four; BuildDialogWindow then leaves the item out and still
// builds the rest of the dialog.
QWidget* MakeControl(const DialogItemTemplate& item, QWidget* parent)
{
    if (IsClass(item, kButtonClass))
        return MakeButton(item, parent);
    if (IsClass(item, kEditClass))
        return MakeEdit(item, parent);
    if (IsClass(item, kComboBoxClass))
        return MakeComboBox(item, parent);
    if (IsClass(item, kStaticClass))
        return MakeStatic(item, parent);
    return nullptr;
}

// Statics and group boxes keep the NoFocus policy they were made with and stay out of the tab
// chain, even if the template gives them WS_TABSTOP.
bool TakesInput(const QWidget* widget)
{
    return qobject_cast<const QLabel*>(widget) == nullptr && qobject_cast<const QGroupBox*>(widget) == nullptr;
}

// Screen readers name a field by the label beside it, as the window system
// does for a control without text of its own: the nearest static text to its
// left on the same line.
void NameFieldsByLabels(const std::vector<std::pair<const DialogItemTemplate*, QWidget*>>& controls)
{
    for (const auto& [item, widget] : controls) {
        if (qobject_cast<QLineEdit*>(widget) == nullptr && qobject_cast<QComboBox*>(widget) == nullptr)
            continue;
        const QLabel* best = nullptr;
        int bestDistance = 0;
        for (const auto& [other, candidate] : controls) {
            const auto* label = qobject_cast<const QLabel*>(candidate);
            // A label may reach up to 2 units into the field: for a field at x 60, one ending at
            // 62 still counts with distance -2, one ending at 63 does not.
            if (label == nullptr || other->x + other->cx > item->x + 2)
                continue;
            // The band is 14 units from the field's top rather than its cy, which for a combo box
            // covers the dropped list. For a field at y 40, a label at y 42 with cy 8 matches, one
            // starting at 54 does not.
            const bool sameLine = other->y < item->y + 14 && other->y + other->cy > item->y;
            const int distance = item->x - (other->x + other->cx);
            if (sameLine && (best == nullptr || distance < bestDistance)) {
                best = label;
                bestDistance = distance;
            }
        }
        if (best != nullptr)
            widget->setAccessibleName(best->text());
    }
}

}  // namespace

DialogBaseUnits BaseUnitsOf(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // letters / 26 is twice the average over the 52 letters, so adding 1 before halving rounds it:
    // an advance of 338 gives 13, then 14 / 2 = 7 for an average of 6.5.
    return {(letters / 26 + 1) / 2, metrics.height()};
}

DialogWindow* BuildDialogWindow(const DialogTemplate& dialog, QWidget* owner, CFont& dialogFont)
{
    // Has to precede the measuring: the base units depend on the face Qt resolves the name to.
    InstallFontSubstitutions();
    const LOGFONT description = LogFontFromTemplate(dialog.faceName, dialog.pointSize, dialog.weight,
                                                    dialog.italic != 0, dialog.charSet);
    dialogFont.CreateFontIndirect(&description);
    const QFont font = FontFromLogFont(description);
    const DialogBaseUnits base = BaseUnitsOf(font);

    Qt::WindowFlags flags = (owner == nullptr || (dialog.exStyle & WS_EX_APPWINDOW) != 0) ? Qt::Window : Qt::Dialog;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if ((dialog.style & WS_SYSMENU) != 0)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if ((dialog.style & WS_MINIMIZEBOX) != 0 && (dialog.style & WS_SYSMENU) != 0)
        flags |= Qt::WindowMinimizeButtonHint;
    auto* window = new DialogWindow(owner, flags);
    window->setProperty("morvaneDialog", true);
    window->setProperty("morvaneSystemMenu", (dialog.style & WS_SYSMENU) != 0);
    window->setProperty("morvaneMinimizeBox", (dialog.style & WS_MINIMIZEBOX) != 0);
    // Only the address is stored, so dialogFont has to outlive every use of this property.
    window->setProperty("morvaneFont", QVariant::fromValue(reinterpret_cast<quintptr>(&dialogFont)));
    window->setFont(font);
    window->setWindowTitle(ToQString(ResourceText(dialog.caption)));
    // No sizing border: the window keeps the template's size.
    window->setFixedSize(Scale(dialog.cx, base.x, 4), Scale(dialog.cy, base.y, 8));

    std::vector<std::pair<const DialogItemTemplate*, QWidget*>> controls;
    QWidget* previousTabStop = nullptr;
    for (const DialogItemTemplate& item : dialog.items) {
        QWidget* widget = MakeControl(item, window);
        if (widget == nullptr)
            continue;
        SetControlId(widget, item.id);
        // Position and size are rounded apart, so edges may differ by a pixel: at base 6, x 1 with
        // cx 1 ends at 2 + 2 = 4, while x 2 starts at 3.
        const int x = Scale(item.x, base.x, 4);
        const int y = Scale(item.y, base.y, 8);
        const int width = Scale(item.cx, base.x, 4);
        const int height = Scale(item.cy, base.y, 8);
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            // The template's height is that of the dropped list.
            combo->setGeometry(x, y, width, combo->sizeHint().height());
            combo->setProperty("morvaneDroppedHeight", height);
        } else {
            widget->setGeometry(x, y, width, height);
        }
        if (TakesInput(widget))
            widget->setFocusPolicy((item.style & WS_TABSTOP) != 0 ? Qt::StrongFocus : Qt::ClickFocus);
        if ((item.style & WS_TABSTOP) != 0 && TakesInput(widget)) {
            if (previousTabStop != nullptr)
                QWidget::setTabOrder(previousTabStop, widget);
            previousTabStop = widget;
        }
        if ((item.style & WS_DISABLED) != 0)
            widget->setEnabled(false);
        // A child hidden explicitly stays hidden when the window is shown later; the others appear
        // with it.
        widget->setVisible((item.style & WS_VISIBLE) != 0);
        // Group boxes are siblings of the controls they frame; at the bottom of the stacking order
        // they cannot cover them.
        if (qobject_cast<QGroupBox*>(widget) != nullptr)
            widget->lower();
        controls.emplace_back(&item, widget);
    }
    NameFieldsByLabels(controls);
    return window;
}
