#pragma once

#include "WinTypes.h"

// A font made from a LOGFONT description. The faces the program names are
// mapped to fonts of this system (see FontMapping).
class CFont {
public:
    CFont() = default;
    BOOL CreateFontIndirect(const LOGFONT* description);
    // Copies the description into `description`; 0 when no font was made.
    int GetLogFont(LOGFONT* description) const;
    bool IsCreated() const { return m_created; }

private:
    LOGFONT m_description{};
    bool m_created = false;
};

// The description a dialog template's font gives on a 96 dpi screen; the
// face is UTF-8 in the template.
LOGFONT LogFontFromTemplate(const char* faceUtf8, int pointSize, int weight, bool italic, int charSet);
