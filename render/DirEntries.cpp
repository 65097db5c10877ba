#include "DirEntries.h"

#include <cstring>

#include "DirFields.h"
#include "TextCursor.h"
#include "disk/bytes/LittleEndian.h"
#include "platform/text/CodePage.h"

namespace {

constexpr std::size_t kEntrySize = 32;
constexpr std::ptrdiff_t kTailOffset = 16;

// Short entry fields, offsets from the start of the entry.
constexpr std::size_t kName = 0;
constexpr std::size_t kNameRest = 1;
constexpr std::size_t kNameRestLength = 7;
constexpr std::size_t kExtension = 8;
constexpr std::size_t kExtensionLength = 3;
constexpr std::size_t kAttributes = 11;
constexpr std::size_t kCreationTime = 14;
constexpr std::size_t kCreationDate = 16;
constexpr std::size_t kLastAccessDate = 18;
constexpr std::size_t kLastWriteTime = 22;
constexpr std::size_t kLastWriteDate = 24;
constexpr std::size_t kFirstClusterLow = 26;
constexpr std::size_t kFileSize = 28;

// Long-name piece: 13 UTF-16 units in three runs.
constexpr struct {
    std::size_t offset;
    int units;
} kNameRuns[] = {{1, 5}, {14, 6}, {28, 2}};
constexpr int kNameUnits = 13;
constexpr int kNameBytes = 26;

constexpr std::uint8_t kLongNameAttributes = 0x0F;
constexpr std::uint8_t kFreeEntry = 0x00;
constexpr std::uint8_t kDeletedEntry = 0xE5;
constexpr std::uint8_t kEscapedE5 = 0x05;  // a name that begins with 0xE5 is stored with 0x05

// Room for the longest column, a tail of 58 bytes, and for the cursor's slack.
constexpr std::size_t kColumnCapacity = 64 + TextCursor::kSlack;

using dirfields::WriteDate;
using dirfields::WriteTime;

CString PlainRow(const RowView& row)
{
    char column[kColumnCapacity];
    TextCursor text(column);
    text.Printable(row.Data(), row.Size());
    return CString(column, text.Length());
}

CString LongNameHead(const std::uint8_t* entry)
{
    char16_t units[kNameUnits];
    int unit = 0;
    for (const auto& run : kNameRuns)
        for (int i = 0; i < run.units; ++i)
            units[unit++] = static_cast<char16_t>(ReadLe16(entry + run.offset + 2 * static_cast<std::size_t>(i)));
    char name[kNameBytes];
    const int written = WideCharToMultiByte(units, kNameUnits, name, kNameBytes);
    if (written <= 0)
        return {};
    // The 0x0000 that ends a name converts to a zero byte: the 0xFFFF filler
    // after it is never shown.
    const void* end = std::memchr(name, 0, static_cast<std::size_t>(written));
    const std::size_t length = end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - name) : static_cast<std::size_t>(written);
    return CString(name, length);
}

}  // namespace

CString FormatDirEntryHead(RowView entry)
{
    if (!entry.Holds(0, kEntrySize))
        return PlainRow(entry);
    const std::uint8_t* bytes = entry.Data();
    if (bytes[kAttributes] == kLongNameAttributes)
        return LongNameHead(bytes);

    char column[kColumnCapacity];
    TextCursor text(column);
    const std::uint8_t first = bytes[kName];
    if (first == kFreeEntry || first == kEscapedE5) {
        text.Repeat('-', 1 + kNameRestLength);
        text.Char(' ');
        text.Repeat('-', kExtensionLength);
    } else {
        // The first byte is shown as it is, not through the printable filter:
        // only a deleted entry's mark is replaced.
        text.Char(first == kDeletedEntry ? '.' : static_cast<char>(first));
        text.Printable(bytes + kNameRest, kNameRestLength);
        text.Char(' ');
        text.Printable(bytes + kExtension, kExtensionLength);
    }
    text.Char(' ');
    dirfields::WriteAttributes(text, bytes[kAttributes]);
    text.Char(' ');
    WriteTime(text, ReadLe16(bytes + kCreationTime));
    return CString(column, text.Length());
}

CString FormatDirEntryTail(RowView row)
{
    if (!row.Holds(-kTailOffset, kEntrySize))
        return PlainRow(row);
    const std::uint8_t* entry = row.Data() - kTailOffset;
    if (entry[kAttributes] == kLongNameAttributes)
        return {};

    char column[kColumnCapacity];
    TextCursor text(column);
    WriteDate(text, ReadLe16(entry + kCreationDate));
    text.Char(' ');
    WriteDate(text, ReadLe16(entry + kLastAccessDate));
    text.Char(' ');
    // The write date comes before the write time, though the entry stores the time first.
    WriteDate(text, ReadLe16(entry + kLastWriteDate));
    text.Char(' ');
    WriteTime(text, ReadLe16(entry + kLastWriteTime));
    text.Char(' ');
    text.DecimalRight(ReadLe16(entry + kFirstClusterLow), 5);
    text.Char(' ');
    text.DecimalRight(ReadLe32(entry + kFileSize), 7);
    return CString(column, text.Length());
}

CString FormatFatDate(std::uint16_t word)
{
    char column[kColumnCapacity];
    TextCursor text(column);
    WriteDate(text, word);
    return CString(column, text.Length());
}

CString FormatFatTime(std::uint16_t word)
{
    char column[kColumnCapacity];
    TextCursor text(column);
    WriteTime(text, word);
    return CString(column, text.Length());
}
