/*
 * Turns typed text into parallel lists of values and masks, one pair for each byte to be matched,
 * or into a reason and the place of the fault. ParsePattern picks a parser by encoding; each
 * parser adds its bytes through Append and leaves through Accept, or through Refuse at the first
 * fault it meets. Refuse starts from a fresh pattern, so a refused text yields no partial bytes.
 */
#include "SearchPattern.h"

#include <string>

#include "platform/text/CodePage.h"

namespace {

constexpr const char* kEmpty = "検索するパターンが空です";
constexpr const char* kOddDigits = "16進数の桁数が奇数です";
constexpr const char* kNotHex = "16進数でない文字があります";
constexpr const char* kLoneWildcard = "「?」は「??」の2文字で任意の1バイトを表します";
constexpr const char* kNotAscii = "ASCII で表せない文字があります";
constexpr const char* kNotUtf16 = "UTF-16 に変換できない文字があります";

constexpr char16_t kReplacement = 0xFFFD;

SearchPattern Refuse(const char* reason, std::size_t at)
{
    SearchPattern pattern;
    pattern.reason = reason;
    pattern.errorAt = at;
    return pattern;
}

void Append(SearchPattern& pattern, std::uint8_t value, std::uint8_t mask)
{
    // The matcher compares (byte & mask) with the value, so the value must be masked as well: 'a'
    // is 0x61 and is stored as 0x41 under kMatchAnyCase, which both 'a' and 'A' meet.
    pattern.values.push_back(static_cast<std::uint8_t>(value & mask));
    pattern.masks.push_back(mask);
}

SearchPattern Accept(SearchPattern pattern)
{
    // This catches hex text made only of spaces as well as text with no characters. A valid
    // pattern therefore has at least one position.
    if (pattern.values.empty())
        return Refuse(kEmpty, 0);
    pattern.valid = true;
    return pattern;
}

int HexValue(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return -1;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t';
}

// Digits pair up across spaces ("FFD8" and "FF D8" are the same); the
// reasons name the first fault from the left, the odd count only when the
// rest is sound.
SearchPattern ParseHex(std::string_view text)
{
    SearchPattern pattern;
    std::size_t pendingAt = 0;
    bool pending = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (IsSpace(c))
            continue;
        // Tested before pairing, so "?G" is refused for the G at 1 and not for the lone wildcard.
        if (c != '?' && HexValue(c) < 0)
            return Refuse(kNotHex, i);
        if (!pending) {
            pending = true;
            pendingAt = i;
            continue;
        }
        pending = false;
        const char first = text[pendingAt];
        // Half a wildcard is refused in either order, and the place given is that of the '?': 0
        // for "?A", 1 for "A?".
        if ((first == '?') != (c == '?'))
            return Refuse(kLoneWildcard, first == '?' ? pendingAt : i);
        if (c == '?')
            Append(pattern, 0, kMatchAnyByte);
        else
            Append(pattern, static_cast<std::uint8_t>(HexValue(first) * 16 + HexValue(c)), kMatchExact);
    }
    // A character without a partner is left over: "FFD" reports the odd count at 2, "FF ?" the
    // lone wildcard at 3.
    if (pending)
        return text[pendingAt] == '?' ? Refuse(kLoneWildcard, pendingAt) : Refuse(kOddDigits, pendingAt);
    return Accept(std::move(pattern));
}

// Bytes are taken as they are, spaces included, and letter case counts.
SearchPattern ParseCodePage(std::string_view text)
{
    SearchPattern pattern;
    for (const char c : text)
        Append(pattern, static_cast<std::uint8_t>(c), kMatchExact);
    return Accept(std::move(pattern));
}

SearchPattern ParseAscii(std::string_view text)
{
    SearchPattern pattern;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<std::uint8_t>(text[i]);
        if (c >= 0x80)
            return Refuse(kNotAscii, i);
        // Only letters may use the case mask. Under it '0' (0x30) would be stored as 0x10 and
        // would match the byte 0x10 too.
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        Append(pattern, c, letter ? kMatchAnyCase : kMatchExact);
    }
    return Accept(std::move(pattern));
}

// Character by character, so that the fault can be placed: two bytes that
// convert to one unit are a double-byte character; otherwise the first byte
// stands alone, and a U+FFFD from it means the code page cannot read it.
SearchPattern ParseUtf16(std::string_view text)
{
    SearchPattern pattern;
    std::u16string units;
    for (std::size_t i = 0; i < text.size();) {
        std::u16string piece;
        std::size_t used = 1;
        // The pair is tried first: 0x82 0xA0 gives the one unit U+3042 and uses two bytes, while
        // "AB" gives two units, so 'A' is converted again alone. The last byte of the text has no
        // partner and goes straight to the single conversion.
        if (i + 1 < text.size()) {
            piece = MultiByteToUnicode(text.substr(i, 2));
            if (piece.size() == 1)
                used = 2;
        }
        if (used == 1)
            piece = MultiByteToUnicode(text.substr(i, 1));
        if (piece.size() != 1 || piece[0] == kReplacement)
            return Refuse(kNotUtf16, i);
        units += piece;
        i += used;
    }
    for (const char16_t unit : units) {
        // The low byte goes first, so U+3042 becomes 42 30 and 'A' becomes 41 00.
        Append(pattern, static_cast<std::uint8_t>(unit & 0xFF), kMatchExact);
        Append(pattern, static_cast<std::uint8_t>(unit >> 8), kMatchExact);
    }
    return Accept(std::move(pattern));
}

}  // namespace

SearchPattern ParsePattern(std::string_view text, PatternEncoding encoding)
{
    switch (encoding) {
    case PatternEncoding::HexBytes:
        return ParseHex(text);
    case PatternEncoding::CodePage932:
        return ParseCodePage(text);
    case PatternEncoding::AsciiIgnoringCase:
        return ParseAscii(text);
    case PatternEncoding::Utf16Le:
        return ParseUtf16(text);
    }
    return Refuse(kEmpty, 0);
}
