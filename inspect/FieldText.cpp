/*
 * Formats numbers, bytes, names, dates and sizes as the short texts that the structure rows show.
 * The functions keep no state and take what they need as arguments, so they can be called in any
 * order. Japanese words pass through Jp, which converts them to the code page. Pieces are put
 * together with Join, which copes with empty texts, so a caller need not test an optional part
 * first.
 */
#include "FieldText.h"

#include <string>

#include "disk/partitions/PartitionTypes.h"
#include "platform/text/CodePage.h"
#include "render/DirEntries.h"

namespace fieldtext {

namespace {

constexpr char kDigits[] = "0123456789abcdef";

// Bytes from 0x80 up count as unprintable, so no half of a double-byte character gets into a
// quoted text.
bool IsPrintable(std::uint8_t byte)
{
    return byte >= 0x20 && byte < 0x7F;
}

}  // namespace

CString Jp(std::u16string_view text)
{
    return CodePageText(text);
}

CString Decimal(std::uint64_t value)
{
    return CString::Format("%I64u", value);
}

CString Hex(std::uint64_t value)
{
    return CString::Format("0x%I64x", value);
}

CString Hex(std::uint64_t value, int digits)
{
    // The asterisk takes the width from digits. It is a minimum: 0x123 with two digits still gives
    // "0x123".
    return CString::Format("0x%0*I64x", digits, value);
}

CString Bytes(const std::uint8_t* bytes, std::size_t count)
{
    const std::size_t shown = count > kShownBytes ? kShownBytes : count;
    std::string text;
    text.reserve(shown * 3 + 32);
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0)
            text += ' ';
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    CString result(std::move(text));
    // The number given is the field's full length, not what was left out: 40 bytes show as 32 and
    // then the count 40.
    if (shown < count)
        result += Jp(u" … (") + Decimal(count) + Jp(u" バイト)");
    return result;
}

CString Quoted(const std::uint8_t* bytes, std::size_t count)
{
    std::string text = "\"";
    for (std::size_t i = 0; i < count; ++i)
        text += IsPrintable(bytes[i]) ? static_cast<char>(bytes[i]) : '.';
    text += '"';
    return CString(std::move(text));
}

CString QuotedUtf16(const std::uint8_t* units, std::size_t count)
{
    std::u16string wide;
    for (std::size_t i = 0; i < count; ++i) {
        // The unit is put together from two bytes, low byte first, so the field needs no alignment
        // in memory.
        const auto unit = static_cast<char16_t>(units[2 * i] | (units[2 * i + 1] << 8));
        if (unit == 0)
            break;
        // A control character of a name is data, never shown as such.
        wide += unit < 0x20 || unit == 0x7F ? u'.' : unit;
    }
    return CString("\"") + Jp(wide) + CString("\"");
}

bool AllZero(const std::uint8_t* bytes, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        if (bytes[i] != 0)
            return false;
    return true;
}

CString ZeroSummary(const std::uint8_t* bytes, std::size_t count)
{
    std::size_t nonZero = 0;
    for (std::size_t i = 0; i < count; ++i)
        nonZero += bytes[i] != 0 ? 1 : 0;
    if (nonZero == 0)
        return Jp(u"すべて 0");
    return Jp(u"0 でないバイト ") + Decimal(nonZero) + Jp(u" 個");
}

CString StoredComputed(std::uint64_t stored, std::uint64_t computed, int digits)
{
    return Jp(u"記録値 ") + Hex(stored, digits) + Jp(u"、計算値 ") + Hex(computed, digits);
}

CString DiffersFrom(const CString& original)
{
    return Jp(u"主のコピーと異なる (主では ") + original + Jp(u")");
}

CString FatDate(std::uint16_t word)
{
    return FormatFatDate(word);
}

CString FatTime(std::uint16_t word)
{
    return FormatFatTime(word);
}

bool IsValidFatDate(std::uint16_t word)
{
    if (word == 0)
        return true;
    // The month sits in bits 5 to 8 and the day in bits 0 to 4: 0x3E87 gives month 4 and day 7.
    // Five bits cannot exceed 31, so the day needs a lower bound only.
    const unsigned month = (word >> 5) & 0x0F;
    const unsigned day = word & 0x1F;
    return month >= 1 && month <= 12 && day >= 1;
}

bool IsValidFatTime(std::uint16_t word)
{
    // Seconds are stored in steps of two, hence the limit of 29 for 58 seconds. 0x5080 is hour 10,
    // minute 4, second 0.
    return (word >> 11) <= 23 && ((word >> 5) & 0x3F) <= 59 && (word & 0x1F) <= 29;
}

CString Size(std::uint64_t bytes)
{
    constexpr double kKiB = 1024.0;
    const double value = static_cast<double>(bytes);
    // Units are powers of 1024, so 1536 bytes show as "1.5 KiB".
    if (bytes >= (std::uint64_t{1} << 30))
        return CString::Format("%.1f GiB", value / (kKiB * kKiB * kKiB));
    if (bytes >= (std::uint64_t{1} << 20))
        return CString::Format("%.1f MiB", value / (kKiB * kKiB));
    if (bytes >= (std::uint64_t{1} << 10))
        return CString::Format("%.1f KiB", value / kKiB);
    return Decimal(bytes) + Jp(u" バイト");
}

CString Join(const CString& a, const CString& b)
{
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    return a + Jp(u"、") + b;
}

CString BitNames(std::uint64_t value, std::span<const NamedBit> bits)
{
    CString names;
    for (const NamedBit& bit : bits) {
        // A mask of several bits is named as soon as one of them is set. Bits outside the table
        // leave no trace in the text.
        if ((value & bit.mask) == 0)
            continue;
        if (!names.IsEmpty())
            names += ", ";
        names += bit.name;
    }
    return names.IsEmpty() ? Jp(u"なし") : names;
}

}  // namespace fieldtext
