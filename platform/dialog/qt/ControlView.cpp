/*
 * Copies the state held in a control's model into the widget that displays it. ShowControl picks a
 * branch by the model's kind, casts the widget to the class that kind needs and leaves it alone if
 * the cast fails. Edit selections, combo boxes and progress bars go through the helpers before it,
 * while lists and pictures draw themselves. The window record's showing flag is raised meanwhile,
 * so signals from these updates are not taken for user input.
 */
#include "ControlView.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextCursor>

#include "ListView.h"
#include "MultiLineEdit.h"
#include "PictureView.h"
#include "QtText.h"
#include "WindowRecord.h"
#include "platform/dialog/CControlModel.h"

namespace {

void ShowSelection(QWidget* widget, const CEditModel& edit)
{
    const int start = edit.SelectionStart();
    const int end = edit.SelectionEnd();
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        const int length = static_cast<int>(line->text().size());
        // QLineEdit wants a start and a length, so both ends are clamped first: 2 to 9 over 5
        // characters becomes setSelection(2, 3).
        line->setSelection(qBound(0, start, length), qBound(0, end, length) - qBound(0, start, length));
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(widget)) {
        QTextCursor cursor = text->textCursor();
        // The count includes the closing paragraph separator, so an empty document counts 1 and
        // its last cursor position is 0.
        const int length = text->document()->characterCount() - 1;
        cursor.setPosition(qBound(0, start, length));
        cursor.setPosition(qBound(0, end, length), QTextCursor::KeepAnchor);
        text->setTextCursor(cursor);
    }
}

void ShowCombo(QComboBox* combo, const CComboBoxModel& model, const ControlChange& change)
{
    switch (change.what) {
    case ControlChange::What::ItemInserted:
        combo->insertItem(change.first, ToQString(model.Item(change.first)));
        break;
    case ControlChange::What::All:
        combo->clear();
        for (int i = 0; i < model.Count(); ++i)
            combo->addItem(ToQString(model.Item(i)));
        break;
    default: break;
    }
    // Runs after the items are in place, because the index must exist by then, and for every kind
    // of change, because clearing or filling a combo box can move its current index by itself.
    if (combo->currentIndex() != model.Selection())
        combo->setCurrentIndex(model.Selection());
}

// The toolkit's bar shows a busy animation for an empty range, so an empty
// range becomes one step that is never taken.
void ShowProgress(QProgressBar* bar, const CProgressModel& model)
{
    const int low = model.Low();
    const int high = model.High() > low ? model.High() : low + 1;
    if (bar->minimum() != low || bar->maximum() != high)
        bar->setRange(low, high);
    // Set after the range, since QProgressBar ignores a value outside its current one.
    bar->setValue(model.Position());
}

}  // namespace

void ShowControl(QWidget* control, WindowRecords& records, const CControlModel& model, const ControlChange& change)
{
    WindowRecord& record = records.Of(control);
    record.showing = true;
    switch (model.GetKind()) {
    case CControlModel::Kind::CheckBox:
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            button->setChecked(model.Check() == BST_CHECKED);
        break;
    case CControlModel::Kind::Edit:
        if (change.what == ControlChange::What::Selection)
            ShowSelection(control, model.Edit());
        // A change of All redraws the marks but leaves the selection where it is.
        if (auto* edit = dynamic_cast<MultiLineEdit*>(control);
            edit != nullptr && (change.what == ControlChange::What::Marks || change.what == ControlChange::What::All))
            edit->ShowMarks(model.Edit().Marks());
        break;
    case CControlModel::Kind::ComboBox:
        if (auto* combo = qobject_cast<QComboBox*>(control))
            ShowCombo(combo, *model.Combo(), change);
        break;
    case CControlModel::Kind::List:
        if (auto* list = dynamic_cast<ListView*>(control))
            list->Show(*model.List(), change);
        break;
    case CControlModel::Kind::Progress:
        if (auto* bar = qobject_cast<QProgressBar*>(control))
            ShowProgress(bar, model.Progress());
        break;
    case CControlModel::Kind::Picture:
        if (auto* picture = dynamic_cast<PictureView*>(control))
            picture->Show(*model.Picture(), change);
        break;
    case CControlModel::Kind::Button: break;
    }
    // The record may be gone if showing ended the widget; look it up again.
    if (WindowRecord* after = records.Find(control))
        after->showing = false;
}
