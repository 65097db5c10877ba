#include "CodePage.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

constexpr char kCodePage[] = "CP932";
constexpr char kUnicode[] = "UTF-16LE";
constexpr char kDefaultCharacter = '?';
constexpr char16_t kReplacement = 0xFFFD;

// An iconv descriptor that closes itself. glibc's are not shareable between
// threads; the program converts on its one window thread only.
class Converter {
public:
    Converter(const char* to, const char* from) : m_handle(iconv_open(to, from)) {}
    ~Converter()
    {
        if (IsOpen())
            iconv_close(m_handle);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool IsOpen() const { return m_handle != reinterpret_cast<iconv_t>(-1); }

    // Converts all of `in`; the number of bytes written, or -1 when the input
    // is invalid, incomplete or does not fit.
    int Convert(const char* in, std::size_t inSize, char* out, std::size_t outSize)
    {
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        char* inCursor = const_cast<char*>(in);  // iconv's prototype is not const-correct
        char* outCursor = out;
        std::size_t inLeft = inSize;
        std::size_t outLeft = outSize;
        if (iconv(m_handle, &inCursor, &inLeft, &outCursor, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
            return -1;
        return static_cast<int>(outSize - outLeft);
    }

private:
    iconv_t m_handle;
};

// The tables are filled from the system's own CP932 table, one code at a
// time and only when a conversion first needs that code: a start-up that
// shows a few dozen Japanese texts asks iconv for a few hundred codes. (A row
// of 256 codes at a time asked it for some ten thousand, a millisecond or
// two of the window's start.)

// Code page 932 to UTF-16. A single byte is a character, a lead byte or
// invalid; a lead byte and a trail byte together are a character or invalid.
// No valid sequence but the byte 0x00 maps to U+0000, which the single-byte
// table marks apart.
class ToUnicodeTables {
public:
    static constexpr std::uint32_t kInvalid = 0xFFFFFFFF;
    static constexpr std::uint32_t kLead = 0x10000;

    ToUnicodeTables() : m_converter(kUnicode, kCodePage)
    {
        m_single.fill(kInvalid);
        if (!m_converter.IsOpen()) {
            // Without the system's table, ASCII (which the code page shares) still reads.
            for (std::uint32_t byte = 0; byte < 0x80; ++byte)
                m_single[byte] = byte;
            return;
        }
        char out[8];
        for (unsigned byte = 0; byte < 256; ++byte) {
            const char one[1] = {static_cast<char>(byte)};
            if (m_converter.Convert(one, 1, out, sizeof out) == 2)
                m_single[byte] = static_cast<std::uint32_t>(static_cast<std::uint8_t>(out[0]) | (static_cast<std::uint8_t>(out[1]) << 8));
            else
                m_single[byte] = kLead;  // until its row shows whether any pair begins with it
        }
    }

    std::uint32_t Single(std::uint8_t byte) { return m_single[byte]; }

    // The character of a lead byte and a trail byte; 0 when the pair is invalid.
    char16_t Pair(std::uint8_t lead, std::uint8_t trail)
    {
        const unsigned index = lead << 8 | trail;
        if (!m_pairKnown[index]) {
            m_pairKnown[index] = true;
            char out[8];
            const char two[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            if (m_converter.IsOpen() && m_converter.Convert(two, 2, out, sizeof out) == 2)
                m_pair[index] = static_cast<char16_t>(static_cast<std::uint8_t>(out[0]) | (static_cast<std::uint8_t>(out[1]) << 8));
        }
        return m_pair[index];
    }

private:
    Converter m_converter;
    std::array<std::uint32_t, 256> m_single{};
    std::bitset<65536> m_pairKnown;
    std::array<char16_t, 65536> m_pair{};  // by lead << 8 | trail; 0 is invalid
};

// UTF-16 to code page 932 for the Basic Multilingual Plane, the only plane the
// code page draws from: a value below 0x100 is one byte, any other value a
// lead byte (high) and a trail byte (low); 0 is unmapped, except for U+0000,
// which maps to the byte 0.
class ToCodePageTable {
public:
    ToCodePageTable() : m_converter(kCodePage, kUnicode) {}

    std::uint16_t Lookup(char16_t unit)
    {
        if (!m_known[unit]) {
            m_known[unit] = true;
            m_table[unit] = Convert(unit);
        }
        return m_table[unit];
    }

private:
    std::uint16_t Convert(char16_t unit)
    {
        if (unit == 0 || (unit >= 0xD800 && unit < 0xE000))
            return 0;
        if (!m_converter.IsOpen())
            return unit < 0x80 ? unit : 0;
        char out[8];
        const char in[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
        const int written = m_converter.Convert(in, 2, out, sizeof out);
        if (written == 1 && out[0] != 0)
            return static_cast<std::uint8_t>(out[0]);
        if (written == 2 && static_cast<std::uint8_t>(out[0]) != 0)
            return static_cast<std::uint16_t>(static_cast<std::uint8_t>(out[0]) << 8 | static_cast<std::uint8_t>(out[1]));
        return 0;
    }

    Converter m_converter;
    std::bitset<65536> m_known;
    std::array<std::uint16_t, 65536> m_table{};
};

ToUnicodeTables& ToUnicode()
{
    static const std::unique_ptr<ToUnicodeTables> tables = std::make_unique<ToUnicodeTables>();
    return *tables;
}

ToCodePageTable& ToCodePage()
{
    static const std::unique_ptr<ToCodePageTable> table = std::make_unique<ToCodePageTable>();
    return *table;
}

constexpr bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit < 0xDC00;
}

constexpr bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit < 0xE000;
}

}  // namespace

int WideCharToMultiByte(const char16_t* wide, int wideCount, char* multiByte, int multiByteSize)
{
    if (wide == nullptr || multiByte == nullptr || wideCount <= 0 || multiByteSize <= 0)
        return 0;
    ToCodePageTable& table = ToCodePage();
    int written = 0;
    for (int i = 0; i < wideCount; ++i) {
        const char16_t unit = wide[i];
        std::uint16_t bytes = 0;
        bool mapped = unit == 0;
        if (IsHighSurrogate(unit) && i + 1 < wideCount && IsLowSurrogate(wide[i + 1])) {
            ++i;  // a character beyond the BMP, which the code page has none of
        } else if (!IsHighSurrogate(unit) && !IsLowSurrogate(unit)) {
            bytes = table.Lookup(unit);
            mapped = mapped || bytes != 0;
        }
        if (!mapped)
            bytes = static_cast<std::uint8_t>(kDefaultCharacter);
        const int size = bytes > 0xFF ? 2 : 1;
        if (written + size > multiByteSize)
            return 0;
        if (size == 2)
            multiByte[written++] = static_cast<char>(bytes >> 8);
        multiByte[written++] = static_cast<char>(bytes & 0xFF);
    }
    return written;
}

std::u16string MultiByteToUnicode(std::string_view multiByte)
{
    ToUnicodeTables& tables = ToUnicode();
    std::u16string text;
    text.resize(multiByte.size());
    char16_t* out = text.data();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(multiByte.data());
    const std::size_t size = multiByte.size();
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint32_t entry = tables.Single(bytes[i]);
        if (entry < ToUnicodeTables::kLead) {
            *out++ = static_cast<char16_t>(entry);
        } else if (entry == ToUnicodeTables::kLead && i + 1 < size && tables.Pair(bytes[i], bytes[i + 1]) != 0) {
            *out++ = tables.Pair(bytes[i], bytes[i + 1]);
            ++i;
        } else {
            *out++ = kReplacement;
        }
    }
    text.resize(static_cast<std::size_t>(out - text.data()));
    return text;
}

std::u16string Utf8ToUnicode(std::string_view utf8)
{
    std::u16string wide;
    wide.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool valid = length != 0 && i + static_cast<std::size_t>(length) <= utf8.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto trail = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            valid = (trail & 0xC0) == 0x80;
            code = (code << 6) | (trail & 0x3F);
        }
        if (!valid || code > 0x10FFFF) {
            wide.push_back(kReplacement);
            ++i;
            continue;
        }
        i += static_cast<std::size_t>(length);
        if (code >= 0x10000) {
            code -= 0x10000;
            wide.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            wide.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            wide.push_back(static_cast<char16_t>(code));
        }
    }
    return wide;
}

std::string Utf8ToMultiByte(std::string_view utf8)
{
    const std::u16string wide = Utf8ToUnicode(utf8);
    std::string bytes(wide.size() * 2, '\0');
    const int written = WideCharToMultiByte(wide.data(), static_cast<int>(wide.size()), bytes.data(), static_cast<int>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(written));
    return bytes;
}

namespace {

std::u32string Utf16ToUtf32(std::u16string_view utf16)
{
    std::u32string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t unit = utf16[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            out.push_back(0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            out.push_back(0xFFFD);
        } else {
            out.push_back(unit);
        }
    }
    return out;
}

}  // namespace

std::u32string Utf8ToUtf32(std::string_view utf8)
{
    return Utf16ToUtf32(Utf8ToUnicode(utf8));
}

std::u32string MultiByteToUtf32(std::string_view multiByte)
{
    return Utf16ToUtf32(MultiByteToUnicode(multiByte));
}

void AppendUtf8(std::string& out, char32_t ch)
{
    if (ch < 0x80) {
        out.push_back(static_cast<char>(ch));
    } else if (ch < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else if (ch < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (ch >> 18)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    }
}

std::string MultiByteToUtf8(std::string_view multiByte)
{
    std::string utf8;
    utf8.reserve(multiByte.size() * 2);
    for (const char32_t ch : MultiByteToUtf32(multiByte))
        AppendUtf8(utf8, ch);
    return utf8;
}
