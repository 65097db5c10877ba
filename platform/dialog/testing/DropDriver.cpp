/*
 * Imitates a drop of local files by sending a window's widget a drag-enter and then a drop event
 * at its centre. A window without a widget is left alone.
 */
#include "DropDriver.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "platform/dialog/CWnd.h"
#include "platform/dialog/qt/WindowRecord.h"

namespace windowdriver {

void DropFiles(CWnd& target, const std::vector<std::string>& paths)
{
    QWidget* widget = ToWidget(target.GetSafeHwnd());
    if (widget == nullptr)
        return;
    QList<QUrl> urls;
    for (const std::string& path : paths)
        urls.push_back(QUrl::fromLocalFile(QFile::decodeName(path.c_str())));
    QMimeData data;
    data.setUrls(urls);
    const QPointF centre = QRectF(widget->rect()).center();
    QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once and takes no ownership, so events and mime data can live on the
    // stack. The drop follows whether or not the enter was accepted.
    QApplication::sendEvent(widget, &enter);
    QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &drop);
}

}  // namespace windowdriver
