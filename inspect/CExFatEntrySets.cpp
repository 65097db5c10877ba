/*
 * Groups the exFAT entries of a window into sets and checks each set or system entry against its
 * own fields and the volume. The constructor makes one pass in directory order, sending bitmap,
 * up-case table and label entries to CheckSystemEntry and other primaries to ReadSet, which passes
 * file sets on to CheckFileSet. Results go into m_facts, which runs parallel to m_entries:
 * problems hold contradictions, while meanings hold explanations and checks that could not be
 * made. Both are keyed by a byte offset within the entry.
 */
#include "CExFatEntrySets.h"

#include <string>
#include <vector>

#include "ExFatChecksum.h"
#include "FieldText.h"
#include "disk/ExFatEntryLayout.h"
#include "disk/bytes/LittleEndian.h"

using namespace exfatentry;
using namespace fieldtext;

namespace {

constexpr std::uint8_t kVolumeGuid = 0xA0;
constexpr std::size_t kSetChecksumField = 2;
constexpr std::size_t kNameHash = 4;
constexpr std::size_t kValidDataLength = 8;
constexpr std::size_t kTableChecksum = 4;
constexpr std::uint8_t kAllocationPossible = 0x01;
// A file set: its stream extension and at most 17 name entries.
constexpr unsigned kLeastFileSecondaries = 2;
// Also how many entries must precede a secondary in the window before it is called an orphan when
// the directory's start was not seen.
constexpr unsigned kMostFileSecondaries = 18;
constexpr unsigned kMostLabelCharacters = 11;
// Two bytes for each of the 65536 UTF-16 code units, 131072 bytes in all.
constexpr std::uint64_t kLongestUpCaseTable = 2 * 0x10000;

// Holds for deleted entries too: a stream extension counts as secondary both as 0xC0 and, once
// deleted, as 0x40.
bool IsSecondary(std::uint8_t type)
{
    return ((type | kInUse) & kSecondary) != 0;
}

// Primaries without SecondaryCount and SetChecksum: the critical ones that
// describe the volume itself.
bool HasNoSet(std::uint8_t kind)
{
    return kind == kAllocationBitmap || kind == kUpCaseTable || kind == kVolumeLabel;
}

}  // namespace

CExFatEntrySets::CExFatEntrySets(CVolumeContext& context, const CDirectoryEntries& around)
    : m_context(context), m_entries(around.Entries()), m_facts(around.Entries().size())
{
    bool ended = false;
    for (std::size_t i = 0; i < m_entries.size();) {
        // Set before the type is looked at, so the end marker itself is not counted as after the
        // end, but the entries following it are.
        m_facts[i].afterEnd = ended;
        const DirectoryEntry& entry = m_entries[i];
        if (!entry.readable || ended) {
            ++i;
            continue;
        }
        const std::uint8_t type = entry.bytes[kEntryType];
        if (type == kEndOfDirectory) {
            ended = true;
            ++i;
            continue;
        }
        if (IsSecondary(type)) {
            // A secondary whose primary lies before what could be read is not
            // known to be an orphan.
            const bool couldSeePrimary = around.SeesStart() || i >= kMostFileSecondaries;
            if (couldSeePrimary)
                m_facts[i].problems[kEntryType] = Jp(u"どのエントリセットにも属さない 2 次エントリ");
            else
                m_facts[i].meanings[kEntryType] = Jp(u"セットの始まりは読めない");
            ++i;
            continue;
        }
        if (HasNoSet(type | kInUse)) {
            CheckSystemEntry(i);
            ++i;
            continue;
        }
        // ReadSet takes at least the primary, so the loop moves on even when no secondary follows.
        i += ReadSet(i);
    }
}

// Takes the secondaries that follow the primary, up to the count it claims, checks the set's
// checksum, and returns how many entries were used. A claim of 5 with only 2 matching secondaries
// returns 3, so the pass resumes at the entry that did not fit.
std::size_t CExFatEntrySets::ReadSet(std::size_t primary)
{
    const std::uint8_t* p = m_entries[primary].bytes;
    ExFatEntryFacts& facts = m_facts[primary];
    facts.inSet = true;
    const bool deleted = (p[kEntryType] & kInUse) == 0;
    const unsigned claimed = p[kSecondaryCount];
    std::size_t members = 0;
    bool cut = false;
    while (members < claimed) {
        const std::size_t at = primary + 1 + members;
        if (at >= m_entries.size() || !m_entries[at].readable) {
            // The window ended or an entry is unreadable: the missing secondaries may well exist,
            // so the count is not blamed below.
            cut = true;
            break;
        }
        const std::uint8_t type = m_entries[at].bytes[kEntryType];
        // A set is deleted or in use as a whole, so a change of the in-use bit means that another
        // set's entries begin.
        if (type == kEndOfDirectory || !IsSecondary(type) || ((type & kInUse) == 0) != deleted)
            break;
        ++members;
    }
    for (std::size_t m = 1; m <= members; ++m)
        m_facts[primary + m].inSet = true;
    if (cut) {
        facts.problems[kSetChecksumField] = Jp(u"セットの続きを読めないため計算できない");
    } else if (members < claimed) {
        facts.problems[kSecondaryCount] = Jp(u"2 次エントリは ") + Decimal(members) + Jp(u" 個しか続かない");
        facts.problems[kSetChecksumField] = Jp(u"セットが欠けているため計算しない");
    } else {
        // The entries of a set lie one after another in the window; copy them
        // together for the sum.
        std::vector<std::uint8_t> set;
        // The elements of m_entries also hold an address and a flag, so their 32-byte parts are
        // not contiguous in memory.
        for (std::size_t m = 0; m <= members; ++m)
            set.insert(set.end(), m_entries[primary + m].bytes, m_entries[primary + m].bytes + kEntrySize);
        // The sum needs to know about deletion, which clears the in-use bit in the type bytes it
        // covers.
        const std::uint16_t computed = exfatsum::SetChecksum(set.data(), members + 1, deleted);
        const std::uint16_t stored = ReadLe16(p + kSetChecksumField);
        if (computed != stored)
            facts.problems[kSetChecksumField] = StoredComputed(stored, computed, 4);
    }
    const std::uint8_t kind = p[kEntryType] | kInUse;
    if (kind == kFile)
        CheckFileSet(primary, members);
    else if (kind == kVolumeGuid && claimed != 0)
        facts.problems[kSecondaryCount] = Jp(u"ボリューム GUID では 0 のはず");
    return 1 + members;
}

// Checks a file's stream extension and name entries and assembles the name for display. `members`
// is the number of secondaries found, which can be less than the primary claims.
void CExFatEntrySets::CheckFileSet(std::size_t primary, std::size_t members)
{
    ExFatEntryFacts& facts = m_facts[primary];
    const std::uint8_t* p = m_entries[primary].bytes;
    const unsigned claimed = p[kSecondaryCount];
    // Join keeps the message ReadSet may already have put on this field about missing secondaries.
    if (claimed < kLeastFileSecondaries || claimed > kMostFileSecondaries)
        facts.problems[kSecondaryCount] = Join(facts.problems[kSecondaryCount], Jp(u"ファイルでは 2 から 18 のはず"));
    const bool deleted = (p[kEntryType] & kInUse) == 0;
    // Testing members first keeps the access to the next entry within the window. Without a stream
    // extension there is no name length, hash or allocation to check, so only an empty name is
    // reported.
    if (members == 0 || (m_entries[primary + 1].bytes[kEntryType] | kInUse) != kStreamExtension) {
        facts.hasName = true;
        facts.name = "\"\"";
        facts.nameMeaning = Jp(u"ファイル名");
        facts.nameProblem = Jp(u"最初の 2 次エントリがストリーム拡張でない");
        return;
    }
    const std::size_t streamAt = primary + 1;
    const std::uint8_t* s = m_entries[streamAt].bytes;
    ExFatEntryFacts& stream = m_facts[streamAt];
    const unsigned nameLength = s[kNameLength];
    std::size_t nameEntries = 0;
    std::u16string units;
    // Name entries start right after the stream extension; the first secondary of another type
    // ends the name.
    for (std::size_t m = 2; m <= members; ++m) {
        const std::uint8_t* n = m_entries[primary + m].bytes;
        if ((n[kEntryType] | kInUse) != kFileName)
            break;
        ++nameEntries;
        if (n[kGeneralSecondaryFlags] != 0)
            m_facts[primary + m].problems[kGeneralSecondaryFlags] = Jp(u"ファイル名エントリでは 0 のはず");
        // Positions count from 1: with 15 characters an entry, the second one covers 2 * 15 - 15 +
        // 1 = 16 to 30.
        m_facts[primary + m].meanings[kEntryType] =
            Jp(u"名前の ") + Decimal(nameEntries * kUnitsPerNameEntry - kUnitsPerNameEntry + 1) + CString("-") +
            Decimal(nameEntries * kUnitsPerNameEntry) + Jp(u" 文字め");
        for (std::size_t u = 0; u < kUnitsPerNameEntry; ++u)
            units.push_back(static_cast<char16_t>(ReadLe16(n + kFileNameUnits + 2 * u)));
    }
    // Rounds up: 15 characters need one entry, 16 need (16 + 14) / 15 = 2.
    const std::size_t needed = (nameLength + kUnitsPerNameEntry - 1) / kUnitsPerNameEntry;
    if (nameLength == 0)
        stream.problems[kNameLength] = Jp(u"0 ではいけない");
    else if (nameEntries < needed)
        stream.problems[kNameLength] = Jp(u"ファイル名エントリが足りない (") + Decimal(needed) + Jp(u" 個必要、") +
                                       Decimal(nameEntries) + Jp(u" 個)");
    else if (nameEntries > needed)
        stream.problems[kNameLength] = Jp(u"ファイル名エントリが多すぎる (") + Decimal(needed) + Jp(u" 個で足りる)");
    // The last name entry is filled up beyond the name's end; those units must not reach the hash
    // or the display.
    if (units.size() > nameLength)
        units.resize(nameLength);
    bool tableLoaded = false;
    const CUpCaseTable& table = m_context.UpCase(tableLoaded);
    const std::uint16_t storedHash = ReadLe16(s + kNameHash);
    // With name entries missing, units is shorter than nameLength, and a hash of part of the name
    // would prove nothing.
    if (units.size() == nameLength && nameLength > 0) {
        const std::uint16_t computed = table.NameHash(units.data(), units.size());
        if (!tableLoaded)
            stream.meanings[kNameHash] = Jp(u"大文字表を読めないため確かめられない");
        else if (computed != storedHash)
            stream.problems[kNameHash] = StoredComputed(storedHash, computed, 4);
    }
    // Control characters are replaced in a copy for display only.
    std::u16string shown = units;
    for (char16_t& unit : shown)
        if (unit < 0x20 || unit == 0x7F)
            unit = u'.';
    facts.hasName = true;
    facts.name = CString("\"") + Jp(shown) + CString("\"");
    facts.nameMeaning = (deleted ? Jp(u"削除されたファイルの名前 (") : Jp(u"ファイル名 (")) + Decimal(nameLength) + Jp(u" 文字)");

    const std::uint8_t flags = s[kGeneralSecondaryFlags];
    const std::uint64_t valid = ReadLe64(s + kValidDataLength);
    const std::uint64_t length = ReadLe64(s + kDataLength);
    const std::uint32_t first = ReadLe32(s + kFirstCluster);
    const bool directory = (ReadLe16(p + kFileAttributes) & kDirectory) != 0;
    if (valid > length)
        stream.problems[kValidDataLength] = Jp(u"DataLength (") + Decimal(length) + Jp(u") より大きい");
    else if (directory && valid != length)
        stream.problems[kValidDataLength] = Jp(u"ディレクトリでは DataLength と同じはず");
    const VolumeGeometry& g = m_context.Geometry();
    // The first cluster and the length are checked against the volume only when the entry claims
    // an allocation. A length of 0 must stay out, because clusters - 1 below would wrap.
    if (g.valid && length > 0 && (flags & kAllocationPossible) != 0) {
        if (!g.IsCluster(first)) {
            stream.problems[kFirstCluster] = Jp(u"ボリュームの外のクラスタ");
        } else if ((flags & kNoFatChain) != 0) {
            const auto clusterSize = static_cast<std::uint64_t>(g.clusterSize);
            const std::uint64_t clusters = (length + clusterSize - 1) / clusterSize;
            // Compares distances, not end clusters. With last cluster 100 and first 98, three
            // clusters fit (2 > 2 is false) and four do not. IsCluster has already accepted
            // `first`, so the subtraction does not wrap.
            if (clusters - 1 > g.LastCluster() - first)
                stream.problems[kDataLength] = Jp(u"連続したクラスタがボリュームの外まで続く");
        }
        // Added to any message about the run leaving the volume, since both can be true.
        if (directory && length % static_cast<std::uint64_t>(g.clusterSize) != 0)
            stream.problems[kDataLength] = Join(stream.problems[kDataLength], Jp(u"ディレクトリではクラスタの倍数のはず"));
    }
}

void CExFatEntrySets::CheckSystemEntry(std::size_t i)
{
    const std::uint8_t* e = m_entries[i].bytes;
    ExFatEntryFacts& facts = m_facts[i];
    // With the in-use bit set, deleted system entries go through the same checks.
    const std::uint8_t kind = e[kEntryType] | kInUse;
    const VolumeGeometry& g = m_context.Geometry();
    if (kind == kVolumeLabel) {
        if (e[kCharacterCount] > kMostLabelCharacters)
            facts.problems[kCharacterCount] = Jp(u"11 文字まで");
        // A label holds its text in the entry itself, so it has no cluster or length to check.
        return;
    }
    const std::uint32_t first = ReadLe32(e + kFirstCluster);
    const std::uint64_t length = ReadLe64(e + kDataLength);
    if (g.valid && !g.IsCluster(first))
        facts.problems[kFirstCluster] = Jp(u"ボリュームの外のクラスタ");
    if (kind == kAllocationBitmap) {
        // One bit per cluster, rounded up to bytes: 9 clusters need (9 + 7) / 8 = 2. The 64-bit
        // sum cannot wrap for a large count.
        const std::uint64_t needed = (std::uint64_t{g.clusterCount} + 7) / 8;
        if (g.valid && length < needed)
            facts.problems[kDataLength] = Jp(u"クラスタ ") + Decimal(g.clusterCount) + Jp(u" 個に ") + Decimal(needed) +
                                          Jp(u" バイト必要");
        return;
    }
    // The up-case table: its checksum over the table as stored.
    std::vector<std::uint8_t> table;
    const std::uint32_t stored = ReadLe32(e + kTableChecksum);
    // The length is limited before the read, so a damaged entry cannot ask for a huge table. A
    // failed read becomes a meaning, not a problem, because it says nothing about the stored
    // checksum.
    if (length == 0 || length > kLongestUpCaseTable)
        facts.problems[kDataLength] = Jp(u"大文字表の大きさとして不正");
    else if (!m_context.ReadClusters(first, length, false, table))
        facts.meanings[kTableChecksum] = Jp(u"表を読めないため確かめられない");
    else if (const std::uint32_t computed = exfatsum::TableChecksum(table.data(), table.size()); computed != stored)
        facts.problems[kTableChecksum] = StoredComputed(stored, computed, 8);
}
