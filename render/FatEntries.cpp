#include "FatEntries.h"

#include "TextCursor.h"
#include "disk/bytes/LittleEndian.h"

namespace {

// Room for the longest column, eleven FAT12 entries of 4 and their spaces,
// and for the cursor's slack.
constexpr std::size_t kColumnCapacity = 64 + TextCursor::kSlack;

constexpr int kFat12Width = 4;
constexpr int kFat16Width = 5;
constexpr int kFat32Width = 9;
// (value - 2) above these, without sign, is printed in hexadecimal: 0 and 1
// wrap to the top, and so do the values past the last cluster number.
constexpr std::uint16_t kFat12LastDecimal = 0xFF4;
constexpr std::uint16_t kFat16LastDecimal = 0xFFF4;
constexpr std::uint32_t kFat32LastDecimal = 0x0FFFFFF4;

void WriteFat12Value(TextCursor& text, std::uint16_t value)
{
    if (static_cast<std::uint16_t>(value - 2) > kFat12LastDecimal)
        text.HexRight(value, kFat12Width);
    else
        text.DecimalRight(value, kFat12Width);
}

CString Finish(const char* column, const TextCursor& text)
{
    return CString(column, text.Length());
}

}  // namespace

CString FormatFatEntries(bool hasDriveInfo, const FatLayout& layout, std::int64_t rowAddress, RowView row,
                         bool notLastRow)
{
    if (!hasDriveInfo || !layout.valid)
        return {};
    // exFAT's FATs end before a gap and the cluster heap that holds the root.
    const bool exFat = layout.fatType == kFatTypeExFat;
    if (rowAddress < layout.fat1Start || rowAddress >= (exFat ? layout.fatEnd : layout.rootStart))
        return {};
    // The difference is never negative; taken without sign it is exact even
    // for the odd layouts a hostile boot record gives.
    const std::int64_t base = rowAddress < layout.fat2Start ? layout.fat1Start : layout.fat2Start;
    const std::uint64_t fatOffset = static_cast<std::uint64_t>(rowAddress) - static_cast<std::uint64_t>(base);
    if (layout.fatType == kFatType12)
        return FormatFat12Entries(fatOffset, row, notLastRow);
    // exFAT's entries are 32 bits wide, as FAT32's.
    if (layout.fatType == kFatType16)
        return FormatFat16Entries(row);
    return FormatFat32Entries(row);
}

// Entry n begins at byte 1.5 n of the FAT and is read as the 16-bit word at
// floor(3n / 2); even entries take its low 12 bits, odd ones its high 12:
//
//     bytes  AB CD EF  ->  entry 2k = 0xDAB, entry 2k + 1 = 0xEFC
//
// A row shows the entries whose first byte lies in it. Byte positions of
// successive entries step by 1 (even to odd) and 2 (odd to even), so the walk
// needs only the first entry's position and parity, found from fatOffset
// modulo 3 without forming 2 * fatOffset, which could overflow.
CString FormatFat12Entries(std::uint64_t fatOffset, RowView row, bool notLastRow)
{
    static constexpr std::size_t kFirstPosition[3] = {0, 0, 1};
    static constexpr bool kFirstOdd[3] = {false, true, false};
    const std::size_t phase = fatOffset % 3;
    std::size_t position = kFirstPosition[phase];
    bool odd = kFirstOdd[phase];

    const std::size_t size = row.Size();
    const bool nextByte = notLastRow && row.Holds(static_cast<std::ptrdiff_t>(size), 1);
    char column[kColumnCapacity];
    TextCursor text(column);
    const std::uint8_t* bytes = row.Data();
    while (position < size && (position + 1 < size || nextByte)) {
        if (text.Length() != 0)
            text.Char(' ');
        const std::uint16_t word = ReadLe16(bytes + position);
        WriteFat12Value(text, odd ? static_cast<std::uint16_t>(word >> 4) : static_cast<std::uint16_t>(word & 0xFFF));
        position += odd ? 2 : 1;
        odd = !odd;
    }
    return Finish(column, text);
}

CString FormatFat16Entries(RowView row)
{
    char column[kColumnCapacity];
    TextCursor text(column);
    const std::uint8_t* bytes = row.Data();
    for (std::size_t position = 0; position + 2 <= row.Size(); position += 2) {
        const std::uint16_t value = ReadLe16(bytes + position);
        if (static_cast<std::uint16_t>(value - 2) > kFat16LastDecimal)
            text.HexRight(value, kFat16Width);
        else
            text.DecimalRight(value, kFat16Width);
    }
    return Finish(column, text);
}

CString FormatFat32Entries(RowView row)
{
    char column[kColumnCapacity];
    TextCursor text(column);
    const std::uint8_t* bytes = row.Data();
    for (std::size_t position = 0; position + 4 <= row.Size(); position += 4) {
        const std::uint32_t value = ReadLe32(bytes + position);
        if (value - 2 > kFat32LastDecimal)
            text.HexRight(value, kFat32Width);
        else
            text.DecimalRight(value, kFat32Width);
    }
    return Finish(column, text);
}
