/*
 * Answers window-system control messages on behalf of Qt widgets. SendControlMessage settles edit
 * and button messages by their number, and the others by the type of the widget: list, progress
 * bar, then combo box. Results follow the message conventions, such as CB_ERR for a bad index. Two
 * things come from the widget's record rather than from the widget: whether a combo box is sorted,
 * and a progress bar's range as the program set it.
 */
#include "ControlMessages.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextCursor>
#include <cstring>

#include "ListView.h"
#include "QtText.h"
#include "WindowRecord.h"

namespace {

// The signed pointer-sized step turns a -1 that was passed as an unsigned WPARAM back into -1,
// which the index checks below depend on.
int IntOf(WPARAM value)
{
    return static_cast<int>(static_cast<std::intptr_t>(value));
}

const char* TextOf(LPARAM value)
{
    return reinterpret_cast<const char*>(value);
}

// A negative `end` selects to the end of the text. A line edit takes a start and a length, so 1
// and -1 on "hello" become setSelection(1, 4).
LRESULT SetSelection(QWidget* widget, int start, int end)
{
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        const int length = static_cast<int>(line->text().size());
        const int last = end < 0 || end > length ? length : end;
        line->setSelection(start, last - start);
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
        QTextCursor cursor = edit->textCursor();
        const int length = edit->document()->characterCount() - 1;
        cursor.setPosition(qBound(0, start, length));
        cursor.setPosition(end < 0 ? length : qBound(0, end, length), QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
    }
    return 0;
}

// A sorted box puts the item before the first one that compares greater, ignoring case, so equal
// items stay in order of arrival: "b" added to "a", "B", "c" returns index 2.
LRESULT AddString(QComboBox* combo, bool sorted, const char* text)
{
    const QString item = ToQString(text);
    int index = combo->count();
    if (sorted) {
        for (index = 0; index < combo->count(); ++index) {
            if (QString::compare(combo->itemText(index), item, Qt::CaseInsensitive) > 0)
                break;
        }
    }
    combo->insertItem(index, item);
    // Adding to a list with nothing selected selects nothing; an editable
    // box keeps its text.
    if (combo->count() == 1 && !combo->isEditable())
        combo->setCurrentIndex(-1);
    return index;
}

LRESULT GetCurrentSelection(const QComboBox* combo)
{
    if (combo->currentIndex() < 0)
        return CB_ERR;
    // An editable box can keep its index while its text is changed by typing; the item then no
    // longer counts as selected.
    if (combo->isEditable() && combo->currentText() != combo->itemText(combo->currentIndex()))
        return CB_ERR;
    return combo->currentIndex();
}

LRESULT SetCurrentSelection(QComboBox* combo, int index)
{
    if (index < 0 || index >= combo->count()) {
        combo->setCurrentIndex(-1);
        return CB_ERR;
    }
    combo->setCurrentIndex(index);
    return index;
}

LRESULT SelectString(QComboBox* combo, int startAfter, const char* text)
{
    const int count = combo->count();
    if (count == 0)
        return CB_ERR;
    const QString prefix = ToQString(text);
    // The search begins after `startAfter` and wraps, trying that item last: with 4 items and 2
    // given, the order is 3, 0, 1, 2. An index out of range starts at 0.
    const int first = startAfter < 0 || startAfter >= count ? 0 : startAfter + 1;
    for (int step = 0; step < count; ++step) {
        const int index = (first + step) % count;
        if (combo->itemText(index).startsWith(prefix, Qt::CaseInsensitive)) {
            combo->setCurrentIndex(index);
            return index;
        }
    }
    return CB_ERR;
}

// The length is that of the converted text without its terminator, so the answers with and without
// a buffer agree. The caller's buffer must hold one byte more.
LRESULT ItemText(const QComboBox* combo, int index, char* buffer)
{
    if (index < 0 || index >= combo->count())
        return CB_ERR;
    const CString text = ToCString(combo->itemText(index));
    if (buffer != nullptr)
        std::memcpy(buffer, text.GetString(), static_cast<std::size_t>(text.GetLength()) + 1);
    return text.GetLength();
}

LRESULT ComboMessage(QComboBox* combo, const WindowRecords& records, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case CB_ADDSTRING: {
        const WindowRecord* record = records.Find(combo);
        return AddString(combo, record != nullptr && record->sorted, TextOf(lParam));
    }
    case CB_GETCOUNT: return combo->count();
    case CB_GETCURSEL: return GetCurrentSelection(combo);
    case CB_SETCURSEL: return SetCurrentSelection(combo, IntOf(wParam));
    case CB_SELECTSTRING: return SelectString(combo, IntOf(wParam), TextOf(lParam));
    case CB_GETLBTEXTLEN: return ItemText(combo, IntOf(wParam), nullptr);
    case CB_GETLBTEXT: return ItemText(combo, IntOf(wParam), reinterpret_cast<char*>(lParam));
    default: return CB_ERR;
    }
}

// The bar keeps the program's range; the toolkit's shows a busy animation
// for an empty one, so an empty range becomes one step that is never taken.
void ApplyRange(QProgressBar* bar, const WindowRecord& record)
{
    const int low = record.rangeLow;
    const int high = record.rangeHigh > low ? record.rangeHigh : low + 1;
    bar->setRange(low, high);
}

LRESULT ProgressMessage(QProgressBar* bar, WindowRecord& record, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case PBM_SETRANGE32: {
        // The old range is packed as two 16-bit halves: 0 to 100 gives 100 * 65536 = 6553600.
        // Larger limits are cut here; PBM_GETRANGE reports them whole.
        const LRESULT previous = MAKEWPARAM(static_cast<WORD>(record.rangeLow), static_cast<WORD>(record.rangeHigh));
        record.rangeLow = IntOf(wParam);
        record.rangeHigh = static_cast<int>(lParam);
        // Read before the range changes, because the bar resets itself when its value falls
        // outside the new one. A position of 80 thus ends at 50 under a new range of 0 to 50.
        const int position = bar->value();
        ApplyRange(bar, record);
        bar->setValue(qBound(record.rangeLow, position, qMax(record.rangeLow, record.rangeHigh)));
        return previous;
    }
    case PBM_GETRANGE:
        if (auto* range = reinterpret_cast<PBRANGE*>(lParam)) {
            range->iLow = record.rangeLow;
            range->iHigh = record.rangeHigh;
        }
        return wParam != 0 ? record.rangeLow : record.rangeHigh;
    case PBM_SETPOS: {
        const int previous = bar->value();
        // Positions beyond the range stop at its ends.
        bar->setValue(qBound(record.rangeLow, IntOf(wParam), qMax(record.rangeLow, record.rangeHigh)));
        return previous;
    }
    case PBM_GETPOS: return bar->value();
    default: return 0;
    }
}

}  // namespace

bool IsControlMessage(UINT message)
{
    // List messages are recognised as one block of numbers. The same bounds stand in
    // SendControlMessage, so the two tests must change together.
    if (message >= LVM_FIRST && message <= LVM_SETITEMCOUNT)
        return true;
    switch (message) {
    case PBM_SETPOS:
    case PBM_SETRANGE32:
    case PBM_GETRANGE:
    case PBM_GETPOS:
    case EM_SETSEL:
    case BM_GETCHECK:
    case BM_SETCHECK:
    case CB_ADDSTRING:
    case CB_GETCOUNT:
    case CB_GETCURSEL:
    case CB_GETLBTEXT:
    case CB_GETLBTEXTLEN:
    case CB_SELECTSTRING:
    case CB_SETCURSEL: return true;
    default: return false;
    }
}

LRESULT SendControlMessage(QWidget* control, const WindowRecords& records, UINT message, WPARAM wParam,
                           LPARAM lParam)
{
    switch (message) {
    case EM_SETSEL: return SetSelection(control, IntOf(wParam), static_cast<int>(lParam));
    case BM_GETCHECK: {
        auto* button = qobject_cast<QAbstractButton*>(control);
        return button != nullptr && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    }
    case BM_SETCHECK:
        // setChecked does not emit clicked(), the signal that check boxes report as the user's
        // input.
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            button->setChecked(IntOf(wParam) == BST_CHECKED);
        return 0;
    default:
        if (auto* list = dynamic_cast<ListView*>(control))
            return list->Message(message, wParam, lParam);
        if (auto* bar = qobject_cast<QProgressBar*>(control)) {
            WindowRecord* record = records.Find(bar);
            return record != nullptr ? ProgressMessage(bar, *record, message, wParam, lParam) : 0;
        }
        // A list message sent to another kind of control fails as a list would: -1 where the
        // answer is an index, otherwise 0. This must come before the combo box, which would answer
        // CB_ERR to them all.
        if (message >= LVM_FIRST && message <= LVM_SETITEMCOUNT)
            return message == LVM_GETNEXTITEM || message == LVM_INSERTITEM || message == LVM_INSERTCOLUMN ? -1 : 0;
        if (auto* combo = qobject_cast<QComboBox*>(control))
            return ComboMessage(combo, records, message, wParam, lParam);
        return message == CB_GETCOUNT ? 0 : CB_ERR;
    }
}
