/*
 * Renders one 32-byte exFAT directory entry as two pieces of text, one for each 16-byte row it
 * covers. Head and tail are independent calls that each check that the whole entry lies in the
 * view, then choose the fields by the type byte with its in-use bit set, so a deleted entry is
 * laid out like a live one. Entries that do not fit, and the end-of-directory mark, go to the FAT
 * formatters. Text is built in a fixed local buffer, so a new field must fit its capacity.
 */
#include "ExFatEntries.h"

#include <algorithm>
#include <cstring>

#include "DirEntries.h"
#include "DirFields.h"
#include "TextCursor.h"
#include "disk/ExFatEntryLayout.h"
#include "disk/bytes/LittleEndian.h"
#include "platform/text/CodePage.h"

namespace {

using namespace exfatentry;

// The tail is given the entry's second row, so it steps back this far to reach the entry's start.
constexpr std::ptrdiff_t kTailOffset = 16;

constexpr std::size_t kKindWidth = 8;
// Three digits hold any byte, up to 255, and ten any 32-bit cluster number, up to 4294967295.
constexpr int kCountWidth = 3;
constexpr int kClusterWidth = 10;
constexpr int kLengthWidth = 13;

// The longest column is a name: a kind of 8, a space and 15 characters of
// two bytes each; then the cursor's slack.
constexpr std::size_t kColumnCapacity = 64 + TextCursor::kSlack;

// Expects the type with its in-use bit already set; null means the caller has to show the number
// instead.
const char* KindOf(std::uint8_t type)
{
    switch (type) {
    case kFile: return "File";
    case kStreamExtension: return "Stream";
    case kFileName: return "Name";
    case kVolumeLabel: return "Label";
    case kAllocationBitmap: return "Bitmap";
    case kUpCaseTable: return "UpCase";
    default: return nullptr;
    }
}

// The kind as it was, behind a full stop when the entry is deleted; padded
// to its column when fields follow.
void WriteKind(TextCursor& text, std::uint8_t type, bool padded)
{
    // Measured from here so that the full stop counts towards the width: "File" gets five spaces
    // and ".File" four, and the fields after both begin at the same column.
    const std::size_t start = text.Length();
    if ((type & kInUse) == 0)
        text.Char('.');
    const std::uint8_t was = type | kInUse;
    if (const char* kind = KindOf(was)) {
        text.Chars(kind, std::strlen(kind));
    } else {
        text.Chars("Type ", 5);
        text.HexByte(was);
    }
    if (padded) {
        const std::size_t used = text.Length() - start;
        text.Repeat(' ', (used < kKindWidth ? kKindWidth - used : 0) + 1);
    }
}

// `count` UTF-16 units from `units`, converted up to the first 0x0000. Every
// unit gives at most two bytes, so the conversion always fits.
void WriteName(TextCursor& text, const std::uint8_t* units, int count)
{
    // Holds one name entry's units, so `count` must not exceed that; both callers keep to it.
    char16_t wide[kUnitsPerNameEntry];
    for (int i = 0; i < count; ++i)
        wide[i] = static_cast<char16_t>(ReadLe16(units + 2 * static_cast<std::size_t>(i)));
    char name[2 * kUnitsPerNameEntry];
    // A label may have a count of 0; nothing is converted then, and nothing is written.
    const int written = count > 0 ? WideCharToMultiByte(wide, count, name, sizeof name) : 0;
    if (written <= 0)
        return;
    // The 0x0000 that ends a short name has become a zero byte; what follows it is padding and is
    // left out.
    const void* end = std::memchr(name, 0, static_cast<std::size_t>(written));
    text.Chars(name, end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - name)
                                    : static_cast<std::size_t>(written));
}

// A timestamp is a FAT time word (low half) and date word (high half).
void WriteTimestamp(TextCursor& text, std::uint32_t timestamp)
{
    // The date is written first though it is the high half: 0x3E87BF7D splits into 0x3E87 and
    // 0xBF7D and gives 2011/04/07 23:59:58.
    dirfields::WriteDate(text, static_cast<std::uint16_t>(timestamp >> 16));
    text.Char(' ');
    dirfields::WriteTime(text, static_cast<std::uint16_t>(timestamp));
}

void WriteClusterAndLength(TextCursor& text, const std::uint8_t* entry)
{
    text.DecimalRight(ReadLe32(entry + kFirstCluster), kClusterWidth);
    text.Char(' ');
    text.DecimalRight64(ReadLe64(entry + kDataLength), kLengthWidth);
}

}  // namespace

CString FormatExFatEntryHead(RowView entry)
{
    // The size check must come first, since the type byte is read only once the entry is known to
    // fit. The end mark has to be caught before the switch: with the in-use bit set, 0x00 would
    // pass for a deleted entry of type 0x80.
    if (!entry.Holds(0, kEntrySize) || entry.Data()[kEntryType] == kEndOfDirectory)
        return FormatDirEntryHead(entry);
    const std::uint8_t* bytes = entry.Data();
    const std::uint8_t type = bytes[kEntryType];
    char column[kColumnCapacity];
    TextCursor text(column);
    // The switch ignores whether the entry is in use, but WriteKind gets the raw type, as it needs
    // the clear bit to write the full stop.
    switch (type | kInUse) {
    case kFile:
        WriteKind(text, type, true);
        dirfields::WriteAttributes(text, bytes[kFileAttributes]);
        text.Char(' ');
        text.DecimalRight(bytes[kSecondaryCount], kCountWidth);
        break;
    case kStreamExtension:
        WriteKind(text, type, true);
        text.DecimalRight(bytes[kNameLength], kCountWidth);
        text.Char(' ');
        if ((bytes[kGeneralSecondaryFlags] & kNoFatChain) != 0)
            text.Chars("NoFatChain", 10);
        else
            text.Chars("FatChain", 8);
        break;
    case kFileName:
        WriteKind(text, type, true);
        WriteName(text, bytes + kFileNameUnits, static_cast<int>(kUnitsPerNameEntry));
        break;
    case kVolumeLabel:
        WriteKind(text, type, true);
        // The count is a raw byte and may be as high as 255, so it is capped to the units a label
        // has room for.
        WriteName(text, bytes + kLabelUnits, std::min<int>(bytes[kCharacterCount], kLabelUnitCount));
        break;
    default:
        // Bitmap, up-case table and unknown types have no fields in the head, so the kind stands
        // without padding.
        WriteKind(text, type, false);
        break;
    }
    return CString(column, text.Length());
}

CString FormatExFatEntryTail(RowView row)
{
    // The type byte lies 16 bytes before the row, so it may be read only after Holds has accepted
    // that negative offset.
    if (!row.Holds(-kTailOffset, kEntrySize) || row.Data()[-kTailOffset] == kEndOfDirectory)
        return FormatDirEntryTail(row);
    const std::uint8_t* entry = row.Data() - kTailOffset;
    char column[kColumnCapacity];
    TextCursor text(column);
    switch (entry[kEntryType] | kInUse) {
    case kFile:
        WriteTimestamp(text, ReadLe32(entry + kCreateTimestamp));
        text.Char(' ');
        WriteTimestamp(text, ReadLe32(entry + kLastModifiedTimestamp));
        break;
    case kStreamExtension:
    case kAllocationBitmap:
    case kUpCaseTable:
        WriteClusterAndLength(text, entry);
        break;
    // Names, labels and unknown types write nothing, which leaves the tail empty.
    default:
        break;
    }
    return CString(column, text.Length());
}
