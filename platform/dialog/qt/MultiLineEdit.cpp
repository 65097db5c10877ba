#include "MultiLineEdit.h"

#include <QMimeData>
#include <QPalette>
#include <QTextCharFormat>
#include <QStringView>
#include <QTextCursor>
#include <QTextDocumentFragment>

namespace {
constexpr char16_t kFirstPicture = 0x2400;  // SYMBOL FOR NULL
constexpr char16_t kDeletePicture = 0x2421;  // SYMBOL FOR DELETE
constexpr char16_t kDelete = 0x7F;
}  // namespace

MultiLineEdit::MultiLineEdit(QWidget* parent) : QPlainTextEdit(parent) {}

QString MultiLineEdit::Pictured(QString text)
{
    for (QChar& c : text) {
        const char16_t code = c.unicode();
        // A tab, 0x09, becomes U+2409. DEL lies outside the range and has a picture of its own.
        if (code < 0x20)
            c = QChar(static_cast<char16_t>(kFirstPicture + code));
        else if (code == kDelete)
            c = QChar(kDeletePicture);
    }
    return text;
}

QString MultiLineEdit::Unpictured(QString text)
{
    // Code page 932 has no control pictures, so every one shown stands for
    // a control character.
    for (QChar& c : text) {
        const char16_t code = c.unicode();
        if (code >= kFirstPicture && code < kFirstPicture + 0x20)
            c = QChar(static_cast<char16_t>(code - kFirstPicture));
        else if (code == kDeletePicture)
            c = QChar(kDelete);
    }
    return text;
}

void MultiLineEdit::SetText(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    qsizetype start = 0;
    for (;;) {
        const qsizetype lineEnd = text.indexOf(QLatin1String("\r\n"), start);
        const QStringView line = QStringView(text).mid(start, lineEnd < 0 ? -1 : lineEnd - start);
        shown += Pictured(line.toString());
        if (lineEnd < 0)
            break;
        shown += QLatin1Char('\n');
        start = lineEnd + 2;
    }
    m_settingText = true;
    setPlainText(shown);
    m_settingText = false;
}

void MultiLineEdit::ShowMarks(std::span<const EditMark> marks)
{
    // The positions are those of the document: a line break is one, and
    // code page 932 maps only into the basic plane, one unit a character.
    QList<QTextEdit::ExtraSelection> shown;
    shown.reserve(static_cast<qsizetype>(marks.size()));
    const int length = document()->characterCount() - 1;
    QTextCharFormat look;
    look.setBackground(palette().brush(QPalette::Active, QPalette::Highlight));
    look.setForeground(palette().brush(QPalette::Active, QPalette::HighlightedText));
    for (const EditMark& mark : marks) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(document());
        selection.cursor.setPosition(qBound(0, mark.start, length));
        selection.cursor.setPosition(qBound(0, mark.end, length), QTextCursor::KeepAnchor);
        selection.format = look;
        shown.push_back(selection);
    }
    setExtraSelections(shown);
}

QString MultiLineEdit::Text() const
{
    // Line breaks first: a pictured line feed is not one.
    QString text = toPlainText();
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return Unpictured(text);
}

QMimeData* MultiLineEdit::createMimeDataFromSelection() const
{
    // The caller takes ownership of the data.
    auto* data = new QMimeData;
    data->setText(Unpictured(textCursor().selection().toPlainText()));
    return data;
}
