#include "FontMapping.h"

#include <QString>
#include <QStringList>

#include "QtText.h"
#include "platform/text/CString.h"

void InstallFontSubstitutions()
{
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
    // A face named by its substitutes straight away: asked for by its own
    // name, which no font here has, the toolkit first has fontconfig search
    // every installed font for it, the largest part of the start-up's cost
    // beyond a bare dialog's.
    const QString face = ToQString(CString(description.lfFaceName));
    QFont font(face);
    const QStringList substitutes = QFont::substitutes(face);
    if (!substitutes.isEmpty())
        font.setFamilies(substitutes);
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
