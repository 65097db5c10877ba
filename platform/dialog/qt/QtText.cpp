/*
 * Converts whole texts between code page bytes and UTF-16. Lengths are passed along explicitly, so
 * neither direction looks for a terminator.
 */
#include "QtText.h"

#include <string>

#include "platform/text/CodePage.h"

QString ToQString(const CString& text)
{
    const std::u16string wide = MultiByteToUnicode(text.View());
    return QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
}

QString ToQString(const char* text)
{
    return ToQString(CString(text));
}

CString ToCString(const QString& text)
{
    if (text.isEmpty())
        return {};
    // A UTF-16 unit never needs more than two bytes of the code page.
    std::string bytes(static_cast<std::size_t>(text.size()) * 2, '\0');
    // Three units get a buffer of six bytes; the count returned cuts it to what was written, and
    // zero or a negative count gives an empty text.
    const int written = WideCharToMultiByte(reinterpret_cast<const char16_t*>(text.utf16()),
                                            static_cast<int>(text.size()), bytes.data(),
                                            static_cast<int>(bytes.size()));
    return CString(bytes.data(), static_cast<std::size_t>(written > 0 ? written : 0));
}
