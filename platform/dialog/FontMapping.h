#pragma once

#include <QFont>

#include "WinTypes.h"

// Registers the Japanese faces the program names with the toolkit's font
// substitution, once.
void InstallFontSubstitutions();
// The toolkit font of a description: the face through substitution, the
// height in pixels, weight and slant.
QFont FontFromLogFont(const LOGFONT& description);
// The description a dialog template's font gives on a 96 dpi screen.
LOGFONT LogFontFromTemplate(const char* faceUtf8, int pointSize, int weight, bool italic, int charSet);
