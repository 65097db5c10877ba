#include "CEdit.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "WindowRegistry.h"

void CEdit::SetSel(int start, int end)
{
    QWidget* widget = ToWidget(m_hWnd);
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
}
