#pragma once

#include <QObject>

class WindowRecords;

// The keys of every window of the application as the framework hears them:
// each key press and release of the focus becomes a key message offered to
// the framework's message filter (the dialog manager's, which offers it to
// the application and then applies the dialog keys, Tab and the arrows
// among buttons included); a message it consumes never reaches the widget,
// so that the toolkit's own focus keys never move the focus another way.
class KeyInput final : public QObject {
public:
    // Watches the running application's events until destroyed.
    explicit KeyInput(WindowRecords& records);
    ~KeyInput() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowRecords& m_records;
};

// The window system's virtual key of a toolkit key, or 0.
int VirtualKeyOf(int qtKey);
