#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// The system's text type: a value over bytes of code page 932, shared between
// copies until one of them changes. Texts cross into Unicode only at the
// window's edge (see CodePage), so every byte the disk gives stays as it was.
class CString {
public:
    CString() = default;
    CString(const char* text);  // NOLINT(google-explicit-constructor): literals are texts
    CString(const char* bytes, std::size_t count);
    explicit CString(std::string_view bytes);
    // Takes over a text built elsewhere, such as a page assembled in one
    // buffer, without copying it.
    explicit CString(std::string&& bytes);

    // printf-style formatting. Besides the usual conversions it understands the
    // 64-bit length prefix "I64" ("%I64d", "%08I64x"): the argument is then a
    // 64-bit integer.
    static CString Format(const char* format, ...);
    void AppendFormat(const char* format, ...);

    int GetLength() const { return static_cast<int>(Size()); }
    std::size_t Size() const { return m_text ? m_text->size() : 0; }
    bool IsEmpty() const { return Size() == 0; }
    void Empty() { m_text.reset(); }

    const char* GetString() const { return m_text ? m_text->c_str() : ""; }
    operator const char*() const { return GetString(); }  // NOLINT: as the framework's string does
    std::string_view View() const { return {GetString(), Size()}; }

    char GetAt(int index) const { return GetString()[index]; }
    CString Left(int count) const;
    CString Mid(int first, int count) const;
    CString Mid(int first) const;

    CString& operator+=(const CString& other);
    CString& operator+=(const char* other);
    CString& operator+=(char byte);
    void Append(const char* bytes, std::size_t count);

    friend CString operator+(const CString& a, const CString& b);
    friend bool operator==(const CString& a, const CString& b) { return a.View() == b.View(); }
    friend bool operator==(const CString& a, const char* b) { return a.View() == std::string_view(b); }

private:
    std::string& Writable();

    std::shared_ptr<std::string> m_text;
};
