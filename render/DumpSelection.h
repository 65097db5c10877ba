#pragma once

#include <cstddef>
#include <cstdint>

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
