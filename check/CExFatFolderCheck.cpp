/*
 * Judges the entries of an exFAT folder as they arrive and reports what breaks the format's rules.
 * Begin sets the folder and clears the state, Feed takes the entries in order, and End closes what
 * is left open. Feed sends each entry two ways: to the parser, whose results go out through
 * emitted, and to the checks here. Those gather a File entry and its secondaries in m_set, with
 * m_remaining counting down to CheckSet, while CloseSet reports a set that is cut short.
 */
#include "CExFatFolderCheck.h"

#include "DirectoryRules.h"
#include "disk/ExFatEntryLayout.h"
#include "disk/bytes/LittleEndian.h"
#include "inspect/CUpCaseTable.h"
#include "inspect/ExFatChecksum.h"

using namespace exfatentry;

namespace {

constexpr std::int64_t kEntry = 32;
constexpr std::uint8_t kBenign = 0x20;  // type bit: a driver may pass the entry over
constexpr std::uint8_t kGuid = 0xA0;
constexpr std::uint8_t kPadding = 0xA1;
constexpr std::uint8_t kAccessControl = 0xA2;
constexpr std::uint8_t kVendorExtension = 0xE0;
constexpr std::uint8_t kVendorAllocation = 0xE1;
// These are byte offsets inside a single entry, and each holds for one entry type: kNameHash is
// for the Stream Extension and kTableChecksum for the up-case table's entry, so both can be 4.
constexpr std::size_t kSetChecksum = 2;
constexpr std::size_t kNameHash = 4;
constexpr std::size_t kValidDataLength = 8;
constexpr std::size_t kCreate10ms = 20;
constexpr std::size_t kModified10ms = 21;
constexpr std::size_t kAccessTimestamp = 16;
constexpr std::size_t kTableChecksum = 4;
constexpr int kFewestSecondaries = 2;
// One Stream Extension and up to 17 File Name entries, since 255 characters at 15 an entry need
// 17.
constexpr int kMostSecondaries = 18;
constexpr std::size_t kMostNameLength = 255;

// The values compared include the in-use bit, so Feed sorts out unused entries before this is
// asked.
bool IsKnown(std::uint8_t type)
{
    switch (type) {
    case kAllocationBitmap:
    case kUpCaseTable:
    case kVolumeLabel:
    case kFile:
    case kGuid:
    case kPadding:
    case kAccessControl:
    case kStreamExtension:
    case kFileName:
    case kVendorExtension:
    case kVendorAllocation:
        return true;
    default:
        return false;
    }
}

bool IsValidStamp(std::uint32_t stamp)
{
    // The date is the high half and the time the low half. A stamp of all zeros passes as not set,
    // but 0x00000800, a time without a date, does not.
    return stamp == 0 || (dirrules::IsValidDate(static_cast<std::uint16_t>(stamp >> 16)) && (stamp >> 16) != 0 &&
                          dirrules::IsValidTime(static_cast<std::uint16_t>(stamp)));
}

}  // namespace

// The findings of this class go through here, so each carries the path of the folder given to
// Begin.
CheckFinding& CExFatFolderCheck::Add(CheckSeverity severity, const char* kind, std::int64_t address, std::int64_t length,
                                     std::string message)
{
    CheckFinding& f = m_context.findings.Add(severity, kind, address, length, std::move(message),
                                             CheckFinding::Shown::kDirectory);
    CFindingList::SetPath(f, m_folder.Path());
    return f;
}

void CExFatFolderCheck::Begin(const FolderInfo& folder, const ExFatSystem& system)
{
    m_folder = folder;
    m_system = system;
    m_parser.Reset();
    m_open = false;
    // Names are compared within one folder only. m_set needs no clearing, because a File entry
    // overwrites it.
    m_names.clear();
}

void CExFatFolderCheck::CloseSet(const char* why)
{
    // Nothing is open when the last set was completed, refused or dropped, so callers need not ask
    // first.
    if (!m_open)
        return;
    m_open = false;
    // With SecondaryCount 3 and one secondary seen, two are missing and the finding covers 64
    // bytes. The checks of CheckSet are not run on such a set, as they need all of its entries.
    if (m_remaining > 0)
        Add(CheckSeverity::kError, "name_length", m_setAddress, static_cast<std::int64_t>(m_set.size()),
            "SecondaryCount " + DecimalText(m_set[kSecondaryCount]) + " のうち " + DecimalText(m_remaining) +
                " 個の 2 次エントリがない: " + why);
}

void CExFatFolderCheck::CheckSet()
{
    // Closed first, so that the entry after a complete set does not make CloseSet report it.
    m_open = false;
    const std::uint8_t* set = m_set.data();
    const std::size_t entries = m_set.size() / kEntry;
    const auto length = static_cast<std::int64_t>(m_set.size());
    const std::uint16_t stored = ReadLe16(set + kSetChecksum);
    const std::uint16_t sum = exfatsum::SetChecksum(set, entries, false);
    // A wrong sum does not end the checks, so one set can give several findings.
    if (stored != sum)
        Add(CheckSeverity::kError, "entry_set_checksum", m_setAddress, length,
            "SetChecksum " + HexText(stored) + " が計算した " + HexText(sum) + " と違う");
    // The fields below are read from the second entry as a Stream Extension, so any other type
    // there ends the check.
    if (entries < 2 || set[kEntry] != kStreamExtension) {
        Add(CheckSeverity::kError, "name_length", m_setAddress, length, "File エントリの次が Stream Extension でない");
        return;
    }
    const std::uint8_t* stream = set + kEntry;
    const std::size_t nameLength = stream[kNameLength];
    std::u16string name;
    std::size_t nameEntries = 0;
    for (std::size_t i = 2; i < entries; ++i) {
        const std::uint8_t* e = set + i * kEntry;
        if (e[kEntryType] != kFileName)
            continue;
        ++nameEntries;
        // Stopping at nameLength leaves out the unused units that fill up the last File Name
        // entry.
        for (std::size_t u = 0; u < kUnitsPerNameEntry && name.size() < nameLength; ++u)
            name.push_back(static_cast<char16_t>(ReadLe16(e + kFileNameUnits + 2 * u)));
    }
    // Rounds up: a NameLength of 20 at 15 units an entry needs (20 + 14) / 15 = 2 entries.
    const std::size_t needed = (nameLength + kUnitsPerNameEntry - 1) / kUnitsPerNameEntry;
    if (nameLength == 0 || nameEntries != needed)
        Add(CheckSeverity::kError, "name_length", m_setAddress, length,
            "NameLength " + DecimalText(nameLength) + " に File Name エントリが " + DecimalText(needed) + " 個必要だが " +
                DecimalText(nameEntries) + " 個ある");
    else if (m_system.upCase != nullptr) {
        // The hash is compared only when the entry count fits, since otherwise the name gathered
        // may be incomplete and a mismatch would say nothing new.
        const std::uint16_t hash = m_system.upCase->NameHash(name.data(), name.size());
        const std::uint16_t storedHash = ReadLe16(stream + kNameHash);
        if (hash != storedHash)
            Add(CheckSeverity::kError, "name_hash", m_setAddress, length,
                "NameHash " + HexText(storedHash) + " が名前と up-case 表から計算した " + HexText(hash) + " と違う");
    }
    const std::uint64_t valid = ReadLe64(stream + kValidDataLength);
    const std::uint64_t data = ReadLe64(stream + kDataLength);
    if (valid > data)
        Add(CheckSeverity::kError, "valid_data_length", m_setAddress, length,
            "ValidDataLength " + HexText(valid) + " が DataLength " + HexText(data) + " より大きい");
    if (!name.empty() && nameLength <= kMostNameLength) {
        // Names are folded with the volume's own table, so two that differ only in case collide if
        // it maps them alike. Without a table they must match exactly.
        std::u16string folded = name;
        for (char16_t& c : folded)
            c = m_system.upCase != nullptr ? m_system.upCase->Map(c) : c;
        if (!m_names.insert(folded).second)
            Add(CheckSeverity::kError, "duplicate_name", m_setAddress, length, "同じフォルダに同じ名前が 2 つある");
    }
}

// Feed calls CloseSet before this, because a File entry replaces the set being gathered.
void CExFatFolderCheck::CheckPrimary(const std::uint8_t* entry, std::int64_t address)
{
    const std::uint8_t type = entry[kEntryType];
    if (type == kFile) {
        const int count = entry[kSecondaryCount];
        m_open = true;
        m_setAddress = address;
        m_remaining = count;
        m_set.assign(entry, entry + kEntry);
        if (count < kFewestSecondaries || count > kMostSecondaries) {
            Add(CheckSeverity::kError, "name_length", address, kEntry,
                "SecondaryCount " + DecimalText(static_cast<std::uint64_t>(count)) + ": 2 から 18 のはず");
            // A refused count opens no set, so secondaries that follow are reported one by one in
            // Feed. The timestamps below are still checked.
            m_open = false;
        }
        std::string bad;
        const auto stamp = [&](const char* field, bool valid) {
            if (!valid)
                bad += std::string(bad.empty() ? "" : "、") + field;
        };
        stamp("CreateTimestamp", IsValidStamp(ReadLe32(entry + kCreateTimestamp)));
        stamp("LastModifiedTimestamp", IsValidStamp(ReadLe32(entry + kLastModifiedTimestamp)));
        stamp("LastAccessedTimestamp", IsValidStamp(ReadLe32(entry + kAccessTimestamp)));
        // The time itself counts in steps of two seconds, and 0 to 199 hundredths fill the gap up
        // to 1.99 seconds.
        stamp("Create10msIncrement", entry[kCreate10ms] <= 199);
        stamp("LastModified10msIncrement", entry[kModified10ms] <= 199);
        if (!bad.empty())
            Add(CheckSeverity::kWarning, "bad_timestamp", address, kEntry, "ありえない日時: " + bad);
        return;
    }
    if (type == kAllocationBitmap) {
        // One bit per cluster, rounded up to bytes: 1001 clusters need 1008 / 8 = 126. The 64-bit
        // type keeps the + 7 from wrapping, and a larger bitmap is accepted.
        const std::uint64_t needed = (std::uint64_t{m_context.geometry.clusterCount} + 7) / 8;
        const std::uint64_t stated = ReadLe64(entry + kDataLength);
        if (stated < needed)
            Add(CheckSeverity::kError, "bitmap_size", address, kEntry,
                "割り当てビットマップの DataLength " + HexText(stated) + " が " + DecimalText(m_context.geometry.clusterCount) +
                    " 個のクラスタに要る " + HexText(needed) + " より小さい");
        return;
    }
    if (type == kUpCaseTable) {
        const std::uint32_t stored = ReadLe32(entry + kTableChecksum);
        if (m_system.haveTableChecksum && stored != m_system.tableChecksum)
            Add(CheckSeverity::kError, "upcase_checksum", address, kEntry,
                "up-case 表の TableChecksum " + HexText(stored) + " が計算した " + HexText(m_system.tableChecksum) + " と違う");
        return;
    }
    if (!IsKnown(type))
        Add((type & kBenign) != 0 ? CheckSeverity::kWarning : CheckSeverity::kError, "unknown_entry", address, kEntry,
            "知らない種類 " + HexText(type) + " のエントリが使われている" +
                ((type & kBenign) != 0 ? std::string(" (無視してよい種類)") : std::string(" (読み飛ばしてはいけない種類)")));
}

bool CExFatFolderCheck::Feed(const std::uint8_t* entry, std::int64_t address, bool readable, EmittedEntries& emitted)
{
    const std::int64_t setBefore = m_parserSet;
    std::vector<FoundEntry> found;
    const bool more = m_parser.Feed(entry, readable, found);
    for (FoundEntry& f : found)
        emitted.emplace_back(f.system ? address : setBefore, std::move(f));
    // Setting the in-use bit makes a deleted File entry, 0x05, match 0x85 too. This comes after
    // the loop, so that files given out on this entry keep the address where their set began.
    if (readable && (entry[kEntryType] | kInUse) == kFile)
        m_parserSet = address;

    // The set is dropped without CloseSet, since the secondary it waits for may be the very entry
    // that cannot be read.
    if (!readable) {
        m_open = false;
        return true;
    }
    const std::uint8_t type = entry[kEntryType];
    // Tested before the in-use bit, which is clear in the end marker as well. False tells the
    // caller that the folder's entries end here.
    if (type == kEndOfDirectory) {
        CloseSet("フォルダが終わる");
        return false;
    }
    if ((type & kInUse) == 0) {
        CloseSet("使われていないエントリが割り込む");
        return more;
    }
    if ((type & kSecondary) == 0) {
        CloseSet("次の 1 次エントリが割り込む");
        CheckPrimary(entry, address);
        return more;
    }
    // An unknown secondary still goes into the set below, because SecondaryCount and the checksum
    // include it.
    if (!IsKnown(type))
        Add((type & kBenign) != 0 ? CheckSeverity::kWarning : CheckSeverity::kError, "unknown_entry", address, kEntry,
            "知らない種類 " + HexText(type) + " の 2 次エントリが使われている");
    if (!m_open) {
        Add(CheckSeverity::kError, "name_length", address, kEntry,
            "2 次エントリ (種類 " + HexText(type) + ") がどの File エントリの SecondaryCount にも入らない");
        return more;
    }
    m_set.insert(m_set.end(), entry, entry + kEntry);
    // With SecondaryCount 2, the second secondary brings this to 0 and CheckSet sees 96 bytes.
    if (--m_remaining == 0)
        CheckSet();
    return more;
}

void CExFatFolderCheck::End()
{
    // Needed for a folder that runs out without an end marker. After a marker nothing is open, and
    // this does nothing.
    CloseSet("フォルダが終わる");
}
