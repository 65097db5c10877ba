#include "FontMapping.h"

#include <QString>
#include <QStringList>
#include <cstring>

#include "QtText.h"
#include "ResourceModule.h"

namespace {
// Fonts are sized as on a 96 dpi screen, where the dialog layouts were drawn.
constexpr int kLogicalDpi = 96;

constexpr int MulDiv(int number, int numerator, int denominator)
{
    const long long product = static_cast<long long>(number) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}
}  // namespace

void InstallFontSubstitutions()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // The faces of the Japanese system do not exist here. The IPA fonts hold
    // every character of code page 932; the fixed-pitch one gives a
    // double-byte character exactly two columns. Noto CJK is the fallback.
    QFont::insertSubstitutions(QString::fromUtf8("MS UI Gothic"),
                               {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
    QFont::insertSubstitutions(QString::fromUtf8("ＭＳ ゴシック"),
                               {QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP")});
    QFont::insertSubstitutions(QString::fromUtf8("ＭＳ Ｐゴシック"),
                               {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
}

QFont FontFromLogFont(const LOGFONT& description)
{
    QFont font(ToQString(CString(description.lfFaceName)));
    const int height = description.lfHeight < 0 ? -description.lfHeight : description.lfHeight;
    if (height > 0)
        font.setPixelSize(height);
    if (description.lfWeight > 0)
        font.setWeight(static_cast<QFont::Weight>(qBound(1, static_cast<int>(description.lfWeight), 1000)));
    font.setItalic(description.lfItalic != 0);
    font.setUnderline(description.lfUnderline != 0);
    font.setStrikeOut(description.lfStrikeOut != 0);
    return font;
}

LOGFONT LogFontFromTemplate(const char* faceUtf8, int pointSize, int weight, bool italic, int charSet)
{
    LOGFONT description{};
    description.lfHeight = -MulDiv(pointSize, kLogicalDpi, 72);
    description.lfWeight = weight == 0 ? FW_NORMAL : weight;
    description.lfItalic = italic ? 1 : 0;
    description.lfCharSet = static_cast<BYTE>(charSet);
    const CString face = ResourceText(faceUtf8);
    std::strncpy(description.lfFaceName, face.GetString(), LF_FACESIZE - 1);
    return description;
}
