/*
 * Turns text into a form a terminal can print without acting on it. ShowControlCharacters walks
 * the text by calling NextShownCharacter, which judges one UTF-8 sequence at its start and reports
 * both the printable form and how many bytes that form stands for. The two Put functions add line
 * ends and hand the result to a stream. No state is kept between calls, so a caller reading in
 * pieces has to keep the bytes of a character that was cut short.
 */
#include "ControlCharacters.h"

#include <cstdint>

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
constexpr std::uint8_t kDelete = 0x7f;
constexpr std::uint8_t kFirstPrintable = 0x20;

constexpr bool IsBidirectionalControl(char32_t c)
{
    return c == 0x061c || c == 0x200e || c == 0x200f || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

constexpr bool IsShownAsCodePoint(char32_t c)
{
    return (c >= 0x80 && c <= 0x9f) || IsBidirectionalControl(c);
}

ShownCharacter ShownByte(std::uint8_t byte)
{
    ShownCharacter shown;
    shown.consumed = 1;
    shown.form = {'\\', 'x', kHexDigits[byte >> 4], kHexDigits[byte & 0xf]};
    shown.length = 4;
    return shown;
}

// Four hex digits are enough because the code points IsShownAsCodePoint selects end at U+2069.
ShownCharacter ShownCodePoint(char32_t c, std::size_t consumed)
{
    ShownCharacter shown;
    shown.consumed = consumed;
    shown.form = {'\\', 'u', kHexDigits[(c >> 12) & 0xf], kHexDigits[(c >> 8) & 0xf], kHexDigits[(c >> 4) & 0xf],
                  kHexDigits[c & 0xf]};
    shown.length = 6;
    return shown;
}

// The sequence that a lead byte opens: its length and the range its second
// byte must lie in, which rules out overlong forms (0xe0 0x80 0x80 for
// U+0000), surrogates (0xed 0xa0 ...) and code points above U+10FFFF.
struct Sequence {
    std::size_t length = 0;  // 0: no lead byte
    std::uint8_t secondLow = 0x80;
    std::uint8_t secondHigh = 0xbf;
};

// The tests for 0xe0 and 0xed must come before the 0xe1 to 0xef range, which would otherwise give
// 0xed the full range. Continuation bytes, 0xc0, 0xc1 and 0xf5 upwards fall through to length 0.
constexpr Sequence SequenceOf(std::uint8_t lead)
{
    if (lead >= 0xc2 && lead <= 0xdf)
        return {2};
    if (lead == 0xe0)
        return {3, 0xa0, 0xbf};
    if (lead == 0xed)
        return {3, 0x80, 0x9f};
    if (lead >= 0xe1 && lead <= 0xef)
        return {3};
    if (lead == 0xf0)
        return {4, 0x90, 0xbf};
    if (lead >= 0xf1 && lead <= 0xf3)
        return {4};
    if (lead == 0xf4)
        return {4, 0x80, 0x8f};
    return {};
}

}  // namespace

ShownCharacter NextShownCharacter(std::string_view text, bool textGoesOn) noexcept
{
    if (text.empty())
        return {};
    const auto lead = static_cast<std::uint8_t>(text[0]);
    if (lead < 0x80) {
        if (lead < kFirstPrintable || lead == kDelete)
            return ShownByte(lead);
        ShownCharacter shown;
        shown.consumed = 1;
        shown.form[0] = text[0];
        shown.length = 1;
        return shown;
    }
    const Sequence sequence = SequenceOf(lead);
    if (sequence.length == 0)
        return ShownByte(lead);
    // Strips the length marker from the lead. For 0xe3 0x81 0x82 the mask is 0x0f, leaving 3; the
    // loop then makes 0xc1 and finally 0x3042.
    char32_t c = lead & (0xff >> (sequence.length + 1));
    for (std::size_t i = 1; i < sequence.length; ++i) {
        // Reached only when the bytes present have passed their range checks, so a cut is never
        // reported for a sequence that is already malformed.
        if (i >= text.size()) {
            if (!textGoesOn)
                return ShownByte(lead);
            ShownCharacter shown;
            shown.cutShort = true;
            return shown;
        }
        const auto next = static_cast<std::uint8_t>(text[i]);
        const std::uint8_t low = i == 1 ? sequence.secondLow : 0x80;
        const std::uint8_t high = i == 1 ? sequence.secondHigh : 0xbf;
        // The lead alone is malformed; the byte after it is read afresh.
        if (next < low || next > high)
            return ShownByte(lead);
        c = (c << 6) | (next & 0x3f);
    }
    if (IsShownAsCodePoint(c))
        return ShownCodePoint(c, sequence.length);
    ShownCharacter shown;
    shown.consumed = sequence.length;
    for (std::size_t i = 0; i < sequence.length; ++i)
        shown.form[i] = text[i];
    shown.length = sequence.length;
    return shown;
}

std::string ShowControlCharacters(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    while (!text.empty()) {
        const ShownCharacter next = NextShownCharacter(text, false);
        shown.append(next.form.data(), next.length);
        // Passing false above rules out a cut-short result, so at least one byte is consumed and
        // the loop ends.
        text.remove_prefix(next.consumed);
    }
    return shown;
}

bool PutShownLine(std::FILE* stream, std::string_view line)
{
    // The newline is added after the conversion, which would have turned it into `\x0a`.
    const std::string shown = ShowControlCharacters(line) + '\n';
    return std::fwrite(shown.data(), 1, shown.size(), stream) == shown.size();
}

bool PutShownLines(std::FILE* stream, std::string_view text)
{
    bool written = true;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // PutShownLine stands left of && so that later lines are still attempted after one fails.
        written = PutShownLine(stream, text.substr(0, end)) && written;
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return written;
}
