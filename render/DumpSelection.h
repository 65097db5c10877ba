#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/text/CString.h"

// Where bytes of a sector lie in its page text (FormatPageText): a byte's
// two hexadecimal digits in its group, and, when the page shows the row's
// characters, its character in the column.

// A range of the page text, in bytes of the text: [start, end).
struct TextRange {
    std::size_t start = 0;
    std::size_t end = 0;
    bool operator==(const TextRange&) const = default;
};

// The text from the first hexadecimal digit of byte `first` of the sector to
// the last byte's character in the column (`characterColumn`), or to its
// second digit when the column shows something else. Bytes past the page's
// end are cut off at the page's last byte. An empty range when `first` lies
// outside the page or `last` before `first`.
TextRange PageTextRangeOfBytes(const CString& page, std::size_t first, std::size_t last, bool characterColumn);

// The position of byte `offset` of the page text in the text as an edit
// shows it: a line break ("\r\n") is one position, and so is a double-byte
// character of code page 932.
int ShownPosition(const CString& page, std::size_t offset);

// The pieces of the page text that show bytes `first` to `last` of the
// sector, to be marked together: on each row the bytes touch, the run of
// their hexadecimal digits and, when the page shows the rows' characters
// (`characterColumn`), the run of their characters; in the text's order.
// The FAT and directory columns say what several bytes mean together, so
// with them only the digits are given. Bytes past the page's end are cut
// off; none when `first` lies outside the page or `last` before `first`.
std::vector<TextRange> PageTextPiecesOfBytes(const CString& page, std::size_t first, std::size_t last,
                                             bool characterColumn);

// The byte of the sector that the text at `offset` of the page stands for:
// a digit of its hexadecimal (the space before a group goes with the
// group's first byte), its character when the column shows characters
// (`characterColumn`), the row's first byte for its address and its last
// byte for the space before the column and, in the plain column, for what
// lies past the row's end. False for a column that shows something else
// and for an offset past the page.
bool ByteAtPageText(const CString& page, std::size_t offset, bool characterColumn, std::size_t& byte);

// The offset in the page text of position `position` of the edit, the
// inverse of ShownPosition; the text's end for a position past it.
std::size_t TextOffsetOfShownPosition(const CString& page, int position);
