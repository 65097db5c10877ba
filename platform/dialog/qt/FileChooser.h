#pragma once

#include <string>

#include "platform/dialog/WindowSystem.h"

class QWidget;

// The toolkit's file dialog for a FileChooserRequest, run modally over
// `owner`'s window. It is always Qt's own dialog, never the platform's
// native one: a native dialog is drawn by a helper of the desktop session
// (a portal, a GTK process), which browses with the session's rights and
// not with those the program runs with, and which a program run as root
// must not hand paths to. A file to write is not asked about an existing
// file: the caller asks about that in its own words.
bool RunFileChooser(QWidget* owner, const FileChooserRequest& request, std::string& path);
