/*
 * Holds a font as its own copy of a LOGFONT, and builds such a description from the point size and
 * face of a dialog template.
 */
#include "CFont.h"

#include <cstring>

#include "ResourceModule.h"

namespace {
// Fonts are sized as on a 96 dpi screen, where the dialog layouts were drawn.
constexpr int kLogicalDpi = 96;

// Rounds to the nearest whole number, halves away from zero, for a positive denominator. The
// product is taken in 64 bits because two ints can overflow 32.
constexpr int MulDiv(int number, int numerator, int denominator)
{
    const long long product = static_cast<long long>(number) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}
}  // namespace

BOOL CFont::CreateFontIndirect(const LOGFONT* description)
{
    if (description == nullptr)
        return FALSE;
    m_description = *description;
    // The caller's array may be filled without a terminator, so the copy gets one.
    m_description.lfFaceName[LF_FACESIZE - 1] = '\0';
    m_created = true;
    return TRUE;
}

int CFont::GetLogFont(LOGFONT* description) const
{
    if (!m_created || description == nullptr)
        return 0;
    *description = m_description;
    return static_cast<int>(sizeof(LOGFONT));
}

LOGFONT LogFontFromTemplate(const char* faceUtf8, int pointSize, int weight, bool italic, int charSet)
{
    LOGFONT description{};
    // A negative height asks for the height of the characters, not of the whole line cell: 9
    // points give -(9 * 96 / 72) = -12.
    description.lfHeight = -MulDiv(pointSize, kLogicalDpi, 72);
    description.lfWeight = weight == 0 ? FW_NORMAL : weight;
    description.lfItalic = italic ? 1 : 0;
    description.lfCharSet = static_cast<BYTE>(charSet);
    const CString face = ResourceText(faceUtf8);
    // The description starts zeroed and the last byte is not written, so a face that is cut still
    // ends in a terminator.
    std::strncpy(description.lfFaceName, face.GetString(), LF_FACESIZE - 1);
    return description;
}
