#pragma once

#include <QString>

class QWidget;

// The text of a window as the window system keeps it: a caption, a label,
// an edit's contents (with "\r\n" line breaks) or a combo box's edit field.
void SetWidgetText(QWidget* widget, const QString& text);
QString GetWidgetText(const QWidget* widget);
