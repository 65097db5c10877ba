#pragma once

#include <QWidget>

class WindowRecords;

// The toolkit window of a dialog. Linux window managers own the title bar's
// menu, so the window shows its system menu itself: on a right-click on its
// own background (and, through the dialog manager, on Alt+Space). The close
// box becomes the system command SC_CLOSE. Painting reaches the dialog as
// WM_PAINT.
class DialogWindow final : public QWidget {
public:
    DialogWindow(WindowRecords& records, QWidget* owner, Qt::WindowFlags flags);

    // Shows the system menu at `globalPosition` and sends the chosen item's
    // id as WM_SYSCOMMAND.
    void ShowSystemMenu(const QPoint& globalPosition);

protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    WindowRecords& m_records;
};
