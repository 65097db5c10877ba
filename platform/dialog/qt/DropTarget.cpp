/*
 * Turns a drag of local files over one window into a WM_DROPFILES message. An application-wide
 * event filter picks out the drag events of widgets in that window, reads the file list from the
 * mime data and accepts the drag when the list is not empty. Returning true keeps the event from
 * the widget under the pointer; returning false lets it through.
 */
#include "DropTarget.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "WindowRecord.h"
#include "platform/dialog/DropFiles.h"

namespace {

// The local files that a drag carries; none when it carries anything else.
std::vector<std::string> LocalFiles(const QMimeData* data)
{
    std::vector<std::string> paths;
    if (data == nullptr || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        // One URL that is not local empties the whole result, so a mixed drag is left to the
        // widget.
        if (!url.isLocalFile())
            return {};
        paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    }
    return paths;
}

}  // namespace

DropTarget::DropTarget(QWidget* window, const WindowRecords& records)
    : QObject(window), m_window(window), m_records(records)
{
    qApp->installEventFilter(this);
}

bool DropTarget::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    if (m_window == nullptr || !watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != m_window)
        return false;
    auto* drop = static_cast<QDropEvent*>(event);
    HDROP__ record{LocalFiles(drop->mimeData())};
    if (record.paths.empty())
        return false;
    drop->acceptProposedAction();
    // The handle points at a local record, so it is valid only until this function returns.
    if (type == QEvent::Drop)
        m_records.Send(m_window, WM_DROPFILES, reinterpret_cast<WPARAM>(&record), 0);
    return true;
}
