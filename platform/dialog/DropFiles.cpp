#include "DropFiles.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <cstring>
#include <string>
#include <vector>

#include "WindowRegistry.h"

struct HDROP__ {
    std::vector<std::string> paths;
};

namespace {

// The local files that a drag carries; none when it carries anything else.
std::vector<std::string> LocalFiles(const QMimeData* data)
{
    std::vector<std::string> paths;
    if (data == nullptr || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            return {};
        paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    }
    return paths;
}

// Watches the drags over one window. It sits on the application, because a
// control under the pointer that takes text (the address box, the dump)
// would otherwise take a file's name as text before the window sees it; it
// belongs to the window and goes with it.
class DropTarget final : public QObject {
public:
    explicit DropTarget(QWidget* window) : QObject(window), m_window(window) { qApp->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
            return false;
        if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != m_window)
            return false;
        auto* drop = static_cast<QDropEvent*>(event);
        HDROP__ record{LocalFiles(drop->mimeData())};
        if (record.paths.empty())
            return false;
        drop->acceptProposedAction();
        if (type == QEvent::Drop && m_window != nullptr)
            SendWindowMessage(ToHandle(m_window), WM_DROPFILES, reinterpret_cast<WPARAM>(&record), 0);
        return true;
    }

private:
    QPointer<QWidget> m_window;
};

DropTarget* TargetOf(QWidget* window)
{
    for (QObject* child : window->children())
        if (auto* target = dynamic_cast<DropTarget*>(child))
            return target;
    return nullptr;
}

}  // namespace

void DragAcceptFiles(HWND window, BOOL accept)
{
    QWidget* widget = ToWidget(window);
    if (widget == nullptr)
        return;
    DropTarget* target = TargetOf(widget);
    if (accept != FALSE && target == nullptr) {
        widget->setAcceptDrops(true);
        new DropTarget(widget);
    } else if (accept == FALSE && target != nullptr) {
        widget->setAcceptDrops(false);
        delete target;
    }
}

UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size)
{
    if (drop == nullptr)
        return 0;
    if (index == 0xFFFFFFFFU)
        return static_cast<UINT>(drop->paths.size());
    if (index >= drop->paths.size())
        return 0;
    const std::string& path = drop->paths[index];
    if (buffer == nullptr)
        return static_cast<UINT>(path.size());
    if (size == 0)
        return 0;
    const std::size_t copied = std::min<std::size_t>(path.size(), size - 1);
    std::memcpy(buffer, path.data(), copied);
    buffer[copied] = '\0';
    return static_cast<UINT>(copied);
}
