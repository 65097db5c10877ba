#pragma once

#include <QString>

#include "platform/text/CString.h"

// The one crossing between the system's code page 932 texts and the
// toolkit's Unicode, both ways, through the code page module. Line breaks
// stay as they are; the multi-line edit converts them itself.
QString ToQString(const CString& text);
QString ToQString(const char* text);
CString ToCString(const QString& text);
