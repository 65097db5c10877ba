/*
 * Turns 32-byte FAT directory entries into FoundEntry rows. Long-name pieces come before the short
 * entry they belong to, so Feed stores them until that entry arrives, then LongName tries to join
 * them and ShortName serves when it can't. Live and deleted pieces are gathered apart, because
 * deletion overwrites the sequence number that orders the live ones. State lasts between calls, so
 * a name may span two pieces of a folder, and Reset must come before another folder.
 */
#include "CFatDirectoryParser.h"

#include <cstring>

#include "disk/bytes/LittleEndian.h"
#include "platform/text/CodePage.h"

namespace {

constexpr std::size_t kName = 0;  // 8 + 3 bytes
constexpr std::size_t kAttributes = 11;
constexpr std::size_t kCaseFlags = 12;
constexpr std::size_t kFirstClusterHigh = 20;
constexpr std::size_t kWriteTime = 22;
constexpr std::size_t kWriteDate = 24;
constexpr std::size_t kFirstClusterLow = 26;
constexpr std::size_t kFileSize = 28;
// Long-name piece.
constexpr std::size_t kOrder = 0;
constexpr std::size_t kUnits1 = 1;   // 5 units
constexpr std::size_t kUnits2 = 14;  // 6 units
constexpr std::size_t kUnits3 = 28;  // 2 units
constexpr std::size_t kChecksum = 13;

constexpr std::uint8_t kEndOfDirectory = 0x00;
constexpr std::uint8_t kDeleted = 0xE5;
// A live name that really begins with 0xE5 is stored with 0x05 there, since 0xE5 marks a deleted
// entry.
constexpr std::uint8_t kEscapedE5 = 0x05;
constexpr std::uint8_t kLongNamePiece = 0x0F;
constexpr std::uint8_t kLastPiece = 0x40;
constexpr std::uint8_t kVolumeLabel = 0x08;
constexpr std::uint8_t kDirectory = 0x10;
// Windows keeps an all-lowercase 8.3 name as capitals plus these flags.
constexpr std::uint8_t kLowerBase = 0x08;
constexpr std::uint8_t kLowerExtension = 0x10;
// A deleted short name lost its first byte; this stands in for it.
constexpr char kLostFirstByte = '_';

std::uint8_t ShortNameChecksum(const std::uint8_t* name)
{
    std::uint8_t sum = 0;
    // Rotates the sum right by one bit, then adds the next byte, modulo 256: a sum of 0x01 becomes
    // 0x80 before the addition.
    for (int i = 0; i < 11; ++i)
        sum = static_cast<std::uint8_t>(((sum & 1) << 7) + (sum >> 1) + name[i]);
    return sum;
}

void ReadUnits(const std::uint8_t* entry, char16_t* units)
{
    for (int i = 0; i < 5; ++i)
        units[i] = static_cast<char16_t>(ReadLe16(entry + kUnits1 + 2 * i));
    for (int i = 0; i < 6; ++i)
        units[5 + i] = static_cast<char16_t>(ReadLe16(entry + kUnits2 + 2 * i));
    for (int i = 0; i < 2; ++i)
        units[11 + i] = static_cast<char16_t>(ReadLe16(entry + kUnits3 + 2 * i));
}

char Lower(std::uint8_t c, bool lower)
{
    return static_cast<char>(lower && c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

std::string ShortName(const std::uint8_t* entry, bool deleted)
{
    // The padding is cut from the end only, so inner spaces stay. "README  TXT" with both case
    // flags gives "readme.txt", and with the base flag alone "readme.TXT".
    const std::uint8_t flags = entry[kCaseFlags];
    int baseLength = 8;
    while (baseLength > 0 && entry[kName + baseLength - 1] == ' ')
        --baseLength;
    int extensionLength = 3;
    while (extensionLength > 0 && entry[kName + 8 + extensionLength - 1] == ' ')
        --extensionLength;
    std::string name;
    for (int i = 0; i < baseLength; ++i) {
        std::uint8_t c = entry[kName + i];
        // The deleted case is tested first: the byte there is the deletion mark, not part of the
        // name.
        if (i == 0 && deleted)
            c = kLostFirstByte;
        else if (i == 0 && c == kEscapedE5)
            c = kDeleted;
        name += Lower(c, (flags & kLowerBase) != 0);
    }
    if (extensionLength > 0) {
        name += '.';
        for (int i = 0; i < extensionLength; ++i)
            name += Lower(entry[kName + 8 + i], (flags & kLowerExtension) != 0);
    }
    return name;
}

bool IsDotEntry(const std::uint8_t* entry)
{
    return std::memcmp(entry, ".          ", 11) == 0 || std::memcmp(entry, "..         ", 11) == 0;
}

// The units up to the first 0x0000, in code page 932, and as they are.
bool Convert(const char16_t* units, int count, std::string& name, std::u16string& wide)
{
    int length = 0;
    while (length < count && units[length] != 0)
        ++length;
    if (length == 0)
        return false;
    // Room for the longest name, 20 pieces of 13 units, at two bytes a unit.
    char bytes[2 * 20 * 13];
    const int written = WideCharToMultiByte(units, length, bytes, 2 * length);
    // Both outputs are still untouched here, so the caller can fall back to the short name.
    if (written <= 0)
        return false;
    name.assign(bytes, static_cast<std::size_t>(written));
    wide.assign(units, static_cast<std::size_t>(length));
    return true;
}

}  // namespace

void CFatDirectoryParser::Reset()
{
    m_pieceCount = 0;
    m_expected = 0;
    m_deletedCount = 0;
}

void CFatDirectoryParser::TakePiece(const std::uint8_t* entry)
{
    const std::uint8_t order = entry[kOrder];
    const int sequence = order & 0x3F;
    if ((order & kLastPiece) != 0) {
        if (sequence == 0 || sequence > kMostPieces) {
            m_pieceCount = 0;
            return;
        }
        // The piece met first carries the highest number, which gives the count. For a 20-unit
        // name, 0x42 sets two pieces and fills units 13 to 25, then 0x01 fills 0 to 12 and brings
        // m_expected to 0.
        m_pieceCount = sequence;
        m_checksum = entry[kChecksum];
    } else if (m_pieceCount == 0 || sequence != m_expected || entry[kChecksum] != m_checksum) {
        m_pieceCount = 0;
        return;
    }
    ReadUnits(entry, m_units + (sequence - 1) * kPieceUnits);
    m_expected = sequence - 1;
}

void CFatDirectoryParser::TakeDeletedPiece(const std::uint8_t* entry)
{
    // A different checksum means that these pieces belong to another short entry, so gathering
    // starts over with this one.
    if (m_deletedCount > 0 && entry[kChecksum] != m_deletedChecksum)
        m_deletedCount = 0;
    if (m_deletedCount == kMostPieces)
        return;
    m_deletedChecksum = entry[kChecksum];
    ReadUnits(entry, m_deletedUnits + m_deletedCount * kPieceUnits);
    ++m_deletedCount;
}

bool CFatDirectoryParser::LongName(const std::uint8_t* entry, std::string& name, std::u16string& wide) const
{
    // A live entry takes its long name only if the pieces ran down to number 1 without a gap and
    // their checksum fits the short name.
    if (entry[kName] != kDeleted)
        return m_pieceCount > 0 && m_expected == 0 && ShortNameChecksum(entry + kName) == m_checksum &&
               Convert(m_units, m_pieceCount * kPieceUnits, name, wide);
    if (m_deletedCount == 0)
        return false;
    // The checksum was taken over the name before its first byte was
    // overwritten: exactly one first byte gives it back.
    std::uint8_t was[11];
    std::memcpy(was, entry + kName, 11);
    bool matches = false;
    for (int first = 0; first < 256 && !matches; ++first) {
        was[0] = static_cast<std::uint8_t>(first);
        matches = ShortNameChecksum(was) == m_deletedChecksum;
    }
    if (!matches)
        return false;
    // Met last piece first: reverse the pieces into name order.
    char16_t units[kMostPieces * kPieceUnits];
    // With three pieces held, slot 2 goes to the front, slot 1 to the middle and slot 0 to the
    // end.
    for (int i = 0; i < m_deletedCount; ++i)
        std::memcpy(units + i * kPieceUnits, m_deletedUnits + (m_deletedCount - 1 - i) * kPieceUnits,
                    kPieceUnits * sizeof(char16_t));
    return Convert(units, m_deletedCount * kPieceUnits, name, wide);
}

bool CFatDirectoryParser::Feed(const std::uint8_t* entry, bool readable, std::vector<FoundEntry>& found)
{
    // A piece may be lost here, so what was gathered can't be joined to a later short entry.
    if (!readable) {
        Reset();
        return true;
    }
    if (entry[kName] == kEndOfDirectory)
        return false;
    const std::uint8_t attributes = entry[kAttributes];
    if (attributes == kLongNamePiece) {
        if (entry[kOrder] == kDeleted) {
            // A live name and a deleted one can't share pieces, so meeting either kind discards
            // the other.
            m_pieceCount = 0;
            TakeDeletedPiece(entry);
        } else {
            m_deletedCount = 0;
            TakePiece(entry);
        }
        return true;
    }
    const bool deleted = entry[kName] == kDeleted;
    // The label bit alone marks a volume label; with the directory bit also set, the entry is kept
    // as a folder.
    const bool skip = IsDotEntry(entry) || ((attributes & kVolumeLabel) != 0 && (attributes & kDirectory) == 0);
    if (!skip) {
        FoundEntry file;
        if (!LongName(entry, file.name, file.wideName))
            file.name = ShortName(entry, deleted);
        file.attributes = attributes;
        file.directory = (attributes & kDirectory) != 0;
        file.deleted = deleted;
        file.size = ReadLe32(entry + kFileSize);
        file.firstCluster = ReadLe16(entry + kFirstClusterLow);
        // Only FAT32 keeps the upper half of the cluster number here: high 0x0001 and low 0x0005
        // give cluster 65541.
        if (m_fat32)
            file.firstCluster |= std::uint32_t{ReadLe16(entry + kFirstClusterHigh)} << 16;
        file.validDataLength = file.size;
        // With the date in the upper half, a later stamp is also the larger number.
        file.writeStamp = std::uint32_t{ReadLe16(entry + kWriteDate)} << 16 | ReadLe16(entry + kWriteTime);
        found.push_back(std::move(file));
    }
    // Skipped entries clear the pieces too, so a label's leftovers never reach the next file.
    Reset();
    return true;
}
