#pragma once

#include <QObject>
#include <QPointer>

class QWidget;
class WindowRecords;

// Takes the files dragged from the file manager onto one window and hands a
// drop to its procedure as WM_DROPFILES. It watches the whole application,
// because a control under the pointer that takes text (the address box, the
// dump) would otherwise take a file's name as text before the window sees
// it. It is a child of the window and goes with it.
class DropTarget final : public QObject {
public:
    DropTarget(QWidget* window, const WindowRecords& records);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
    const WindowRecords& m_records;
};
