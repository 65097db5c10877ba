#include "PageText.h"

#include <algorithm>
#include <string>
#include <utility>

#include "TextCursor.h"

namespace {

constexpr std::size_t kGroupSize = 4;
// The longest address ("%08I64x" of a 64-bit value), the hexadecimal groups
// and the space before the column.
constexpr std::size_t kMaxAddressDigits = 16;
constexpr std::size_t kHexGroupsLength = 36;
constexpr std::size_t kMaxRowStart = kMaxAddressDigits + kHexGroupsLength + 1;
constexpr std::size_t kLineBreakLength = 2;
// A column is reserved this much ahead; longer ones simply grow the page.
constexpr std::size_t kTypicalColumnLength = 64;

// The address, the four groups and the space that precedes the column. The
// bytes a partial row lacks are blanks, so the column keeps its place.
void WriteRowStart(TextCursor& text, std::uint64_t rowAddress, const RowView& row)
{
    text.Address(rowAddress);
    const std::uint8_t* bytes = row.Data();
    const std::size_t size = row.Size();
    if (size == RowView::kRowSize) {
        text.HexGroups16(bytes);
    } else {
        for (std::size_t i = 0; i < RowView::kRowSize; ++i) {
            if (i % kGroupSize == 0)
                text.Char(' ');
            if (i < size)
                text.HexByte(bytes[i]);
            else
                text.Repeat(' ', 2);
        }
    }
    text.Char(' ');
}

CString ProduceColumn(std::uint64_t rowAddress, const RowView& row, bool notLastRow, RowInterpretation interpretation,
                      const ColumnProducers& producers)
{
    if (interpretation == RowInterpretation::FatEntries)
        return producers.fatEntries ? producers.fatEntries(static_cast<std::int64_t>(rowAddress), row, notLastRow) : CString();
    if (row.Offset() % (2 * RowView::kRowSize) == 0)
        return producers.dirEntryHead ? producers.dirEntryHead(row) : CString();
    return producers.dirEntryTail ? producers.dirEntryTail(row) : CString();
}

}  // namespace

CString MakePrintable(const std::uint8_t* bytes, int count)
{
    if (bytes == nullptr || count <= 0)
        return {};
    const auto size = static_cast<std::size_t>(count);
    std::string text(size + TextCursor::kSlack, '\0');
    TextCursor cursor(text.data());
    cursor.Printable(bytes, size);
    text.resize(size);
    return CString(std::move(text));
}

CString FormatPageText(std::int64_t sectorAddress, const std::uint8_t* sector, std::uint32_t bytesPerSector,
                       RowInterpretation interpretation, const ColumnProducers& producers)
{
    if (sector == nullptr || bytesPerSector == 0)
        return {};
    const std::size_t rows = (bytesPerSector + RowView::kRowSize - 1) / RowView::kRowSize;
    const bool plain = interpretation == RowInterpretation::Plain;
    const std::size_t columnReserve = plain ? RowView::kRowSize : kTypicalColumnLength;

    // One buffer for the whole page, written in place; only a producer's
    // column longer than foreseen makes it grow.
    std::string page(rows * (kMaxRowStart + columnReserve + kLineBreakLength) + TextCursor::kSlack, '\0');
    std::size_t used = 0;
    const auto reserve = [&page, &used](std::size_t more) {
        if (used + more + TextCursor::kSlack > page.size())
            page.resize(std::max(2 * page.size(), used + more + TextCursor::kSlack));
    };

    // Addresses are added without sign: an address near the top of the range
    // wraps as the 64-bit sum does instead of overflowing.
    const auto base = static_cast<std::uint64_t>(sectorAddress);
    for (std::size_t offset = 0; offset < bytesPerSector; offset += RowView::kRowSize) {
        const RowView row(sector, bytesPerSector, offset);
        const bool notLastRow = offset + RowView::kRowSize < bytesPerSector;
        reserve(kMaxRowStart + RowView::kRowSize + kLineBreakLength);
        TextCursor text(page.data() + used);
        WriteRowStart(text, base + offset, row);
        if (plain && row.Size() == RowView::kRowSize) {
            text.Printable16(row.Data());
        } else if (plain) {
            text.Printable(row.Data(), row.Size());
        } else {
            const CString column = ProduceColumn(base + offset, row, notLastRow, interpretation, producers);
            used += text.Length();
            reserve(column.Size() + kLineBreakLength);
            text = TextCursor(page.data() + used);
            text.Chars(column.GetString(), column.Size());
        }
        if (notLastRow)
            text.Chars("\r\n", kLineBreakLength);
        used += text.Length();
    }
    page.resize(used);
    return CString(std::move(page));
}
