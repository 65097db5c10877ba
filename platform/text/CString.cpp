/*
 * Builds, formats, slices and joins byte texts whose storage is shared between copies. Changes go
 * through Writable, which gives the text a buffer of its own before any byte is altered. An empty
 * text made here holds no buffer at all. Counts and positions are bytes, so a two-byte character
 * counts as two.
 */
#include "CString.h"

#include <cstdarg>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

// Rewrites the "I64" length prefix into the C library's "ll", leaving the rest
// of the format as it is. Only a prefix that stands inside a conversion
// (after '%' and its flags, width and precision) is rewritten.
std::string TranslateFormat(const char* format)
{
    std::string out;
    for (const char* p = format; *p != '\0';) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        // The '%' starts a conversion: "%08I64x" passes "%08" through, turns "I64" into "ll" and
        // ends as "%08llx".
        out += *p++;
        while (*p != '\0' && std::string_view("-+ #0123456789.*").find(*p) != std::string_view::npos)
            out += *p++;
        if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
            out += "ll";
            p += 3;
        }
        // Copying the conversion letter here also consumes the second '%' of "%%", so it cannot
        // start another conversion.
        if (*p != '\0')
            out += *p++;
    }
    return out;
}

std::string FormatList(const char* format, va_list args)
{
    const std::string translated = TranslateFormat(format);
    va_list measure;
    // Measuring uses up an argument list, so it works on a copy and leaves args for the real
    // write.
    va_copy(measure, args);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int length = std::vsnprintf(nullptr, 0, translated.c_str(), measure);
    va_end(measure);
    if (length <= 0)
        return {};
    std::string out(static_cast<std::size_t>(length), '\0');
    // The extra byte is the terminator's place, which std::string already keeps past its size.
    std::vsnprintf(out.data(), out.size() + 1, translated.c_str(), args);
#pragma GCC diagnostic pop
    return out;
}

}  // namespace

CString::CString(const char* text)
{
    if (text != nullptr && *text != '\0')
        m_text = std::make_shared<std::string>(text);
}

CString::CString(const char* bytes, std::size_t count)
{
    if (count > 0)
        m_text = std::make_shared<std::string>(bytes, count);
}

CString::CString(std::string_view bytes) : CString(bytes.data(), bytes.size()) {}

CString::CString(std::string&& bytes)
{
    if (!bytes.empty())
        m_text = std::make_shared<std::string>(std::move(bytes));
}

CString CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatList(format, args);
    va_end(args);
    return CString(text);
}

void CString::AppendFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The text is complete before Append runs, so an argument may point into this text's own
    // bytes.
    std::string text = FormatList(format, args);
    va_end(args);
    Append(text.data(), text.size());
}

CString CString::Left(int count) const
{
    if (count <= 0)
        return {};
    return CString(View().substr(0, static_cast<std::size_t>(count)));
}

CString CString::Mid(int first, int count) const
{
    // A negative start moves to 0 without shortening count: Mid(-2, 3) of "abcde" is "abc".
    if (first < 0)
        first = 0;
    if (count <= 0 || static_cast<std::size_t>(first) >= Size())
        return {};
    return CString(View().substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

CString CString::Mid(int first) const
{
    return Mid(first, GetLength());
}

std::string& CString::Writable()
{
    if (!m_text)
        m_text = std::make_shared<std::string>();
    else if (m_text.use_count() > 1)
        m_text = std::make_shared<std::string>(*m_text);
    return *m_text;
}

void CString::Append(const char* bytes, std::size_t count)
{
    if (count > 0)
        Writable().append(bytes, count);
}

CString& CString::operator+=(const CString& other)
{
    Append(other.GetString(), other.Size());
    return *this;
}

CString& CString::operator+=(const char* other)
{
    if (other != nullptr)
        Append(other, std::char_traits<char>::length(other));
    return *this;
}

CString& CString::operator+=(char byte)
{
    Writable() += byte;
    return *this;
}

CString operator+(const CString& a, const CString& b)
{
    // The copy shares a's buffer until the append detaches it, so a stays unchanged.
    CString result = a;
    result += b;
    return result;
}
