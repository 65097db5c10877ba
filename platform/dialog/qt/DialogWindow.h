#pragma once

#include <QWidget>

class WindowRecords;

// The toolkit window of a dialog. Linux window managers own the title bar's
// menu, so a right-click on the window's own background becomes
// WM_CONTEXTMENU, on which the dialog manager shows the system menu (as it
// does on Alt+Space). The close box becomes the system command SC_CLOSE.
// Painting reaches the dialog as WM_PAINT.
class DialogWindow final : public QWidget {
public:
    DialogWindow(WindowRecords& records, QWidget* owner, Qt::WindowFlags flags);

protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    WindowRecords& m_records;
};
