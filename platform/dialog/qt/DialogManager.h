#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;
class WindowRecords;

// The keyboard handling of dialogs, for every window of the application: each
// key message is first offered to the application's message filter; then, in
// a dialog, Enter becomes the command of the focused push button or IDOK
// (unless the focused control takes Enter itself, as a list does), Esc
// IDCANCEL, F1 WM_HELP and Alt+Space opens the system menu. Tab follows the
// template order, which the toolkit's focus chain already holds.
class DialogManager final : public QObject {
public:
    // Watches the running application's events until destroyed.
    explicit DialogManager(WindowRecords& records);
    ~DialogManager() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool HandleDialogKey(QWidget* dialog, QWidget* focus, const QKeyEvent& key, int virtualKey);
    void SendButtonCommand(QWidget* dialog, int id);

    WindowRecords& m_records;
};

// The window system's virtual key of a toolkit key, or 0.
int VirtualKeyOf(int qtKey);
