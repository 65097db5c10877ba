#pragma once

#include <QPlainTextEdit>
#include <span>

#include "platform/dialog/CEditModel.h"

// The window system's multi-line edit, which breaks lines only at CR LF. A
// lone CR or LF, and every other control character, stays on its line: it
// shows as its picture from the Control Pictures block (U+2400 + code, U+2421
// for DEL) and is copied and read back as itself. A page of the dump thus
// always has one screen line per row, whatever bytes it shows.
class MultiLineEdit final : public QPlainTextEdit {
public:
    explicit MultiLineEdit(QWidget* parent);

    // The text with "\r\n" line breaks.
    void SetText(const QString& text);
    QString Text() const;
    // True while SetText puts a text in: the caret moves then, but not by
    // the user.
    bool SettingText() const { return m_settingText; }
    // Shows these ranges of positions as the selection shows, apart from it.
    void ShowMarks(std::span<const EditMark> marks);

    // The shown form of a text without line breaks, and back.
    static QString Pictured(QString text);
    static QString Unpictured(QString text);

protected:
    QMimeData* createMimeDataFromSelection() const override;

private:
    bool m_settingText = false;
};
