/*
 * Keeps a plain text edit's contents in two forms. SetText cuts the text at CR LF, pictures each
 * piece and joins them with single line feeds, the only break the widget is given. Text undoes
 * this in the opposite order, and a copied selection has its pictures turned back as well.
 */
#include "MultiLineEdit.h"

#include <QMimeData>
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
        // In "a\nb\r\nc" the break is found at 3: the first piece is "a\nb", its lone line feed
        // pictured, and the next starts at 5.
        const qsizetype lineEnd = text.indexOf(QLatin1String("\r\n"), start);
        const QStringView line = QStringView(text).mid(start, lineEnd < 0 ? -1 : lineEnd - start);
        shown += Pictured(line.toString());
        if (lineEnd < 0)
            break;
        shown += QLatin1Char('\n');
        start = lineEnd + 2;
    }
    setPlainText(shown);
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
