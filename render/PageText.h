#pragma once

#include <cstdint>
#include <functional>

#include "RowView.h"
#include "platform/text/CString.h"

// The page of text that shows one sector: a row for every 16 bytes, each its
// address, its bytes in four groups of hexadecimal and an interpretation
// column, rows joined by "\r\n".

// What the interpretation column of every row of a page shows.
enum class RowInterpretation {
    Plain,             // the row's characters (MakePrintable)
    FatEntries,        // the FAT column producer's text
    DirectoryEntries,  // directory head producer on rows at offsets 0, 32, 64 ...; tail producer on the others
};

// The interpretation columns, handed in by the caller. Each returns the column
// of one row; FormatPageText calls the one of its interpretation once per row,
// in row order. A producer that is not set gives an empty column.
struct ColumnProducers {
    // `notLastRow` is false only for the sector's last row, whose next byte
    // lies outside the sector.
    std::function<CString(std::int64_t rowAddress, RowView row, bool notLastRow)> fatEntries;
    std::function<CString(RowView entry)> dirEntryHead;
    std::function<CString(RowView row)> dirEntryTail;
};

// `count` characters for `count` bytes: control bytes (0x00-0x1F) as ".", a
// last byte above 0x80 as ".", every other byte unchanged. A count of 0 or
// less gives the empty text.
CString MakePrintable(const std::uint8_t* bytes, int count);

// The page text of the `bytesPerSector` bytes of `sector`, which lies at byte
// `sectorAddress` of the disk. A size that is not a multiple of 16 ends in a
// partial row: its missing bytes are blanks in the hexadecimal groups, so that
// its column stays in line, and its column is made of the bytes it has. Nothing
// is read outside the sector.
CString FormatPageText(std::int64_t sectorAddress, const std::uint8_t* sector, std::uint32_t bytesPerSector,
                       RowInterpretation interpretation, const ColumnProducers& producers = {});
