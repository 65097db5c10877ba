#pragma once

#include <QFont>

#include "platform/dialog/WinTypes.h"

// Registers the Japanese faces the program names with the toolkit's font
// substitution.
void InstallFontSubstitutions();
// The toolkit font of a description: the face through substitution, the
// height in pixels, weight and slant.
QFont FontFromLogFont(const LOGFONT& description);
