/*
 * Checks the 32-byte entries of one FAT folder against one another and against the folder's place
 * in the tree. Begin clears what the folder before left, Feed takes the entries in disk order
 * until it returns false or the folder's space runs out, and End settles what can be judged once
 * all have passed. Feed runs each entry through the parser and through a small state machine that
 * gathers long-name pieces, then hands live short entries to CheckDots or CheckShortEntry. Faults
 * go to the finding list shared through the context.
 */
#include "CFatFolderCheck.h"

#include <cstring>

#include "BootRegionCheck.h"
#include "DirectoryRules.h"
#include "disk/bytes/LittleEndian.h"
#include "inspect/FatNames.h"

namespace {

constexpr std::int64_t kEntrySize = 32;
constexpr std::uint8_t kEnd = 0x00;
constexpr std::uint8_t kDeleted = 0xE5;
constexpr std::size_t kAttributes = 11;
constexpr std::uint8_t kLongNamePiece = 0x0F;
constexpr std::uint8_t kVolumeLabel = 0x08;
constexpr std::uint8_t kDirectory = 0x10;
constexpr std::uint8_t kLastPiece = 0x40;
// Offset 13 has two meanings: the short name's checksum in a long-name piece, the fine part of the
// creation time in a short entry. The attribute byte has to be looked at first.
constexpr std::size_t kPieceChecksum = 13;
constexpr std::size_t kCreateTenths = 13;
constexpr std::size_t kCreateTime = 14;
constexpr std::size_t kCreateDate = 16;
constexpr std::size_t kAccessDate = 18;
constexpr std::size_t kClusterHigh = 20;
constexpr std::size_t kWriteTime = 22;
constexpr std::size_t kWriteDate = 24;
constexpr std::size_t kClusterLow = 26;
constexpr std::size_t kFileSize = 28;
// A piece carries 13 UTF-16 units, so 20 pieces hold 260, enough for the longest name of 255.
constexpr int kMostPieces = 20;

// Upper-cases a to z, so that "readme" and "ReadMe" meet as one key in m_longNames. Other letters
// stay as they are: names that differ in the case of an accented letter count as different.
std::u16string Folded(const std::u16string& name)
{
    std::u16string folded = name;
    for (char16_t& c : folded)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    return folded;
}

}  // namespace

// Marks the finding as one shown in a directory and gives it the folder's path. The reference
// points into the list's vector, so use it before the next finding is added.
CheckFinding& CFatFolderCheck::Add(CheckSeverity severity, const char* kind, std::int64_t address, std::int64_t length,
                                   std::string message)
{
    CheckFinding& f = m_context.findings.Add(severity, kind, address, length, std::move(message),
                                             CheckFinding::Shown::kDirectory);
    CFindingList::SetPath(f, m_folder.Path());
    return f;
}

// Must run before the first Feed of each folder. The piece fields and the label's text and address
// keep their old values, as they are read only while m_pending or m_haveLabel is set.
void CFatFolderCheck::Begin(const FolderInfo& folder)
{
    m_folder = folder;
    m_parser.Reset();
    m_index = 0;
    m_sawDot = false;
    m_sawDotDot = false;
    m_pending = false;
    m_shortNames.clear();
    m_longNames.clear();
    m_haveLabel = false;
}

// Ends a long name that was cut off. It does nothing when no name is pending, so callers need not
// ask first; the finding points at the piece that began the name, not at the entry that broke it.
void CFatFolderCheck::Orphan(const char* why)
{
    if (!m_pending)
        return;
    m_pending = false;
    Add(CheckSeverity::kError, "lfn_orphan", m_pieceAddress, kEntrySize, std::string("長い名前の断片が孤立している: ") + why);
}

// The parser sees every entry before the checks do, so `emitted` is filled even for entries that
// return early below. m_index is raised here too, so CheckDots has to subtract 1 to get the
// current entry's place.
bool CFatFolderCheck::Feed(const std::uint8_t* entry, std::int64_t address, bool readable, EmittedEntries& emitted)
{
    const std::size_t before = emitted.size();
    std::vector<FoundEntry> found;
    const bool more = m_parser.Feed(entry, readable, found);
    for (FoundEntry& f : found)
        emitted.emplace_back(address, std::move(f));
    const std::uint64_t index = m_index++;
    // This must come before the look at entry[0]: CFolderPass may hand over zeros for an
    // unreadable sector, and those would pass for the end marker. The pending name is dropped
    // without a finding, since its missing pieces may lie in the unread bytes.
    if (!readable) {
        m_pending = false;
        return true;
    }
    if (entry[0] == kEnd) {
        Orphan("短い名前のエントリが続かない");
        return false;
    }
    const std::uint8_t attributes = entry[kAttributes];
    if (attributes == kLongNamePiece) {
        if (entry[0] == kDeleted) {
            Orphan("後に削除された断片が続く");
            return more;
        }
        // The low five bits number the piece and 0x40 marks the last one, which is stored first. A
        // name of three pieces comes as 0x43, 0x02, 0x01: the first sets m_pieceCount to 3 and
        // m_expected to 2, and the others count m_expected down to 0.
        const int order = entry[0] & 0x1F;
        if ((entry[0] & kLastPiece) != 0) {
            Orphan("新しい名前が途中で始まる");
            if (order == 0 || order > kMostPieces) {
                Add(CheckSeverity::kError, "lfn_orphan", address, kEntrySize,
                    "長い名前の断片の番号 " + HexText(entry[0]) + " がありえない");
                return more;
            }
            m_pending = true;
            m_pieceAddress = address;
            m_pieceCount = order;
            m_expected = order - 1;
            m_checksum = entry[kPieceChecksum];
            return more;
        }
        // A later piece has to carry the expected number and the checksum of the piece that began
        // the name. If a name was pending, Orphan reports that name; if not, the stray piece gets
        // a finding of its own, so one bad piece gives one finding.
        if (!m_pending || order != m_expected || entry[kPieceChecksum] != m_checksum) {
            const bool had = m_pending;
            Orphan("断片の順番かチェックサムが合わない");
            if (!had)
                Add(CheckSeverity::kError, "lfn_orphan", address, kEntrySize,
                    "長い名前の断片 (番号 " + HexText(entry[0]) + ") の前に最後の断片がない");
            return more;
        }
        --m_expected;
        return more;
    }
    if (entry[0] == kDeleted) {
        Orphan("後に削除されたエントリが続く");
        return more;
    }
    if (m_pending) {
        // m_expected is the number of the piece still due, so anything but 0 at the short entry
        // means that the name is incomplete and its checksum is not worth comparing.
        if (m_expected != 0) {
            Orphan("断片が足りない");
        } else {
            m_pending = false;
            const std::uint8_t sum = fatnames::ShortNameChecksum(entry);
            // The finding covers the pieces without the short entry: three pieces give 96 bytes
            // from m_pieceAddress.
            if (sum != m_checksum)
                Add(CheckSeverity::kError, "lfn_checksum", m_pieceAddress, kEntrySize * m_pieceCount,
                    "長い名前のチェックサム " + HexText(m_checksum) + " が短い名前 " +
                        Utf8(std::string(fatnames::ShortName(entry).View())) + " の " + HexText(sum) + " と違う");
        }
    }
    if (fatnames::IsDotEntry(entry)) {
        CheckDots(entry, address);
    } else {
        // Outside the root, places 0 and 1 belong to "." and "..". The missing one is marked as
        // seen once reported, and the entry that stands there is still checked as an ordinary one.
        if (!m_folder.root && index < 2) {
            const bool dot = index == 0;
            Add(CheckSeverity::kError, "dot_entry", address, kEntrySize,
                std::string(dot ? "\".\"" : "\"..\"") + " がない: フォルダの " + (dot ? "最初" : "2 番め") +
                    "のエントリは " + (dot ? "\".\"" : "\"..\"") + " のはず");
            (dot ? m_sawDot : m_sawDotDot) = true;
        }
        CheckShortEntry(entry, address);
    }
    // Looks only at what this call appended, as `emitted` may already hold entries. A name is
    // entered in the set at its first use, so the finding falls on the second entry, not the
    // first.
    for (std::size_t i = before; i < emitted.size(); ++i) {
        const FoundEntry& f = emitted[i].second;
        if (f.deleted || f.wideName.empty())
            continue;
        if (!m_longNames.insert(Folded(f.wideName)).second)
            Add(CheckSeverity::kError, "duplicate_name", address, kEntrySize,
                "同じフォルダに同じ長い名前 " + Utf8(f.name) + " が 2 つある");
    }
    return more;
}

// Takes an entry that IsDotEntry has accepted; a space in its second byte tells "." from "..". A
// dot entry in the root or in the wrong place is reported for that alone, and its cluster is not
// looked at.
void CFatFolderCheck::CheckDots(const std::uint8_t* entry, std::int64_t address)
{
    const bool dot = entry[1] == ' ';
    const std::string name = dot ? "\".\"" : "\"..\"";
    if (m_folder.root) {
        Add(CheckSeverity::kError, "dot_entry", address, kEntrySize, name + " がルートフォルダにある");
        return;
    }
    const std::uint64_t expectedIndex = dot ? 0 : 1;
    if (m_index - 1 != expectedIndex || (dot ? m_sawDot : m_sawDotDot)) {
        Add(CheckSeverity::kError, "dot_entry", address, kEntrySize,
            name + " の場所が違う: フォルダの " + (dot ? "最初" : "2 番め") + "のエントリのはず");
        return;
    }
    (dot ? m_sawDot : m_sawDotDot) = true;
    // On FAT32 the cluster's upper half lies at offset 20: high 0x0001 and low 0x2345 give
    // 0x12345. On FAT12 and FAT16 those two bytes are left out, as they are no part of the cluster
    // number.
    std::uint32_t cluster = ReadLe16(entry + kClusterLow);
    if (m_context.geometry.fatType == kFatType32)
        cluster |= std::uint32_t{ReadLe16(entry + kClusterHigh)} << 16;
    // ".." of a folder in the root names cluster 0, as the root has no
    // cluster on FAT12 and FAT16; FAT32 drivers write 0 too, and some the
    // root's cluster.
    const std::uint32_t expected = dot ? m_folder.selfCluster : m_folder.parentCluster;
    const bool parentIsRoot = !dot && m_folder.parentCluster == m_context.geometry.rootCluster &&
                              m_context.geometry.fatType == kFatType32;
    const bool right = dot ? cluster == expected : (cluster == expected || (parentIsRoot && cluster == 0) ||
                                                    (m_folder.parentCluster == 0 && cluster == 0));
    // One fault per entry is enough: both findings would be "dot_entry" at the same address, and
    // CFindingList::Finish keeps one of those.
    if ((entry[kAttributes] & kDirectory) == 0)
        Add(CheckSeverity::kError, "dot_entry", address, kEntrySize, name + " にフォルダの属性がない");
    else if (!right)
        CFindingList::SetCluster(Add(CheckSeverity::kError, "dot_entry", address, kEntrySize,
                                     name + " がクラスタ " + HexText(cluster) + " を指す: " +
                                         HexText(parentIsRoot ? 0 : expected) + " のはず"),
                                 cluster);
}

// An entry counts as a label when the volume bit is set without the directory bit: 0x08 is a
// label, 0x18 is checked as a folder. Labels leave after the timestamps, so their text is not held
// to the short-name rules or entered among the names.
void CFatFolderCheck::CheckShortEntry(const std::uint8_t* entry, std::int64_t address)
{
    const std::uint8_t attributes = entry[kAttributes];
    const bool label = (attributes & kVolumeLabel) != 0 && (attributes & kDirectory) == 0;
    // Timestamps: every live entry but the long-name pieces has them; a
    // label's creation and access fields are unused and often junk.
    std::string bad;
    // Gathers the names of the bad fields, so that an entry with several bad stamps gives one
    // finding.
    const auto stamp = [&](const char* field, bool valid) {
        if (!valid)
            bad += std::string(bad.empty() ? "" : "、") + field;
    };
    stamp("DIR_WrtDate", dirrules::IsValidDate(ReadLe16(entry + kWriteDate)));
    stamp("DIR_WrtTime", dirrules::IsValidTime(ReadLe16(entry + kWriteTime)));
    if (!label) {
        stamp("DIR_CrtDate", dirrules::IsValidDate(ReadLe16(entry + kCreateDate)));
        stamp("DIR_CrtTime", dirrules::IsValidTime(ReadLe16(entry + kCreateTime)));
        // The write time counts in steps of two seconds; this field adds 0 to 199 hundredths to
        // the creation time.
        stamp("DIR_CrtTimeTenth", entry[kCreateTenths] <= 199);
        stamp("DIR_LstAccDate", dirrules::IsValidDate(ReadLe16(entry + kAccessDate)));
    }
    if (!bad.empty())
        Add(CheckSeverity::kWarning, "bad_timestamp", address, kEntrySize, "ありえない日時: " + bad);

    if (label) {
        // The first label in the root is the one End compares; later ones, and labels in other
        // folders, are passed over.
        if (m_folder.root && !m_haveLabel) {
            m_haveLabel = true;
            m_labelAddress = address;
            m_label.assign(reinterpret_cast<const char*>(entry), 11);
        }
        return;
    }
    const std::string fault = dirrules::ShortNameFault(entry);
    if (!fault.empty())
        Add(CheckSeverity::kError, "bad_short_name", address, kEntrySize,
            "短い名前 " + Utf8(std::string(fatnames::ShortName(entry).View())) + " に" + fault);
    // The key is the raw 11 bytes, padding included, with an explicit length because the field has
    // no terminator.
    if (!m_shortNames.insert(std::string(reinterpret_cast<const char*>(entry), 11)).second)
        Add(CheckSeverity::kError, "duplicate_name", address, kEntrySize,
            "同じフォルダに同じ短い名前 " + Utf8(std::string(fatnames::ShortName(entry).View())) + " が 2 つある");
    const std::uint32_t size = ReadLe32(entry + kFileSize);
    if ((attributes & kDirectory) != 0 && size != 0)
        Add(CheckSeverity::kError, "directory_size", address, kEntrySize,
            "フォルダの大きさが " + HexText(size) + ": 0 のはず");
}

// Call once after the last Feed of a folder. A name still pending here has no short entry to
// belong to.
void CFatFolderCheck::End()
{
    Orphan("フォルダが終わる");
    // If the first entry is already the end marker, Feed returns before its own check of places 0
    // and 1. The lack is reported here instead, at the folder's own cluster.
    if (!m_folder.root && (!m_sawDot || !m_sawDotDot) && m_index < 2) {
        CheckFinding::Shown shown = CheckFinding::Shown::kPlain;
        Add(CheckSeverity::kError, "dot_entry", m_context.ClusterPlace(m_folder.selfCluster, shown), kEntrySize,
            "\".\" と \"..\" がない");
    }
    if (!m_folder.root)
        return;
    std::string bootLabel;
    const bool haveBoot = GetBootLabel(m_context, bootLabel);
    if (!haveBoot)
        return;
    // Both labels are compared as 11 bytes padded with spaces. Without a label entry in the root,
    // the boot sector is expected to hold exactly this placeholder.
    static const std::string kNoName = "NO NAME    ";
    if (m_haveLabel ? m_label == bootLabel : bootLabel == kNoName)
        return;
    const std::string entryText = m_haveLabel ? "\"" + Utf8(m_label) + "\"" : std::string("なし");
    const std::int64_t address = m_haveLabel ? m_labelAddress : -1;
    const std::string message = "ブートセクタのラベル \"" + Utf8(bootLabel) + "\" がルートフォルダのラベル " + entryText + " と違う";
    if (address >= 0) {
        Add(CheckSeverity::kWarning, "label_mismatch", address, kEntrySize, message);
        return;
    }
    // No label entry: the finding points at BS_VolLab.
    const std::size_t at = ReadLe16(m_context.boot.data() + 22) == 0 ? 64 + 7 : 36 + 7;
    // A zero 16-bit FAT size at offset 22 marks the FAT32 layout, which puts the label at 71
    // instead of 43. The list is called directly because this address lies in the boot sector, and
    // Add would give it the folder's path.
    m_context.findings.Add(CheckSeverity::kWarning, "label_mismatch", m_context.volumeStart + static_cast<std::int64_t>(at), 11,
                           message);
}
