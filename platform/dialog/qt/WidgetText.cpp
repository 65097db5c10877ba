/*
 * Reads and writes a window's text through whichever property its kind of widget keeps it in. Both
 * functions try the kinds in the same order, with the plain top-level window last, so what one
 * sets the other finds. The widget must not be null.
 */
#include "WidgetText.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "MultiLineEdit.h"

void SetWidgetText(QWidget* widget, const QString& text)
{
    // MultiLineEdit declares no Q_OBJECT, so qobject_cast cannot be used for it.
    if (auto* edit = dynamic_cast<MultiLineEdit*>(widget)) {
        edit->SetText(text);
    } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        // Setting the text it already shows would only repaint it and lose
        // the selection; every push of the dialog's values does that.
        if (line->text() != text)
            line->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // Without an edit field the shown text is the chosen item's, and setting a text leaves
        // that choice alone.
        if (combo->isEditable() && combo->currentText() != text)
            combo->setEditText(text);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->text() != text)
            label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        if (button->text() != text)
            button->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setTitle(text);
    } else if (widget->isWindow()) {
        widget->setWindowTitle(text);
    }
}

QString GetWidgetText(const QWidget* widget)
{
    if (auto* edit = dynamic_cast<const MultiLineEdit*>(widget))
        return edit->Text();
    if (auto* line = qobject_cast<const QLineEdit*>(widget))
        return line->text();
    if (auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->currentText();
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (auto* group = qobject_cast<const QGroupBox*>(widget))
        return group->title();
    if (widget->isWindow())
        return widget->windowTitle();
    // A child of none of these kinds has no text, and setting one is ignored.
    return {};
}
