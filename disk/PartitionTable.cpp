/*
 * Reads sector 0 of a disk and decides whether it holds a partition table, then hands the work to
 * the GPT or the MBR reader, which fill the caller's table with rows and faults. The two
 * describing functions turn the resulting scheme and faults into display text in the program's
 * code page. They work from the stored values alone and read nothing from the disk.
 */
#include "PartitionTable.h"

#include <iterator>
#include <vector>

#include "GptReader.h"
#include "MbrReader.h"
#include "PartitionReading.h"
#include "PartitionTypes.h"

namespace {

constexpr std::uint8_t kJumpShort = 0xEB;
// The type byte of the first MBR entry: the entries begin at byte 446 and the type is byte 4 of an
// entry, so 446 + 4 = 450.
constexpr std::size_t kFirstEntryType = 450;
constexpr std::uint8_t kProtectiveType = 0xEE;
constexpr std::uint32_t kSmallestSector = 512;

// How a fault's words are framed: by the GPT header concerned, by the
// partition, by the extended boot record, or on their own.
enum class Frame : std::uint8_t { kPlain, kHeader, kEntry, kOverlap, kChain };

struct FaultWords {
    Frame frame;
    const char16_t* words;
};

// Indexed by PartitionFaultKind.
constexpr FaultWords kFaultWords[] = {
    {Frame::kPlain, u"ディスクの大きさが分からないため、パーティションテーブルを読めない"},
    {Frame::kHeader, u"を読めない"},
    {Frame::kHeader, u"に署名 \"EFI PART\" がない"},
    {Frame::kHeader, u"のサイズが不正"},
    {Frame::kHeader, u"の CRC が不正"},
    {Frame::kHeader, u"の自身の LBA が不正"},
    {Frame::kHeader, u"のエントリサイズが不正"},
    {Frame::kHeader, u"のエントリ配列が 1 MiB を超える"},
    {Frame::kHeader, u"のエントリ配列がディスクの外にある"},
    {Frame::kHeader, u"のエントリ配列を読めない"},
    {Frame::kHeader, u"のエントリ配列の CRC が不正"},
    {Frame::kEntry, u"がディスクの外にある"},
    {Frame::kEntry, u"の大きさが 0"},
    {Frame::kOverlap, u" と重なる"},
    {Frame::kChain, u"がディスクの外にある"},
    {Frame::kChain, u"を読めない"},
    {Frame::kChain, u"に署名がない"},
    {Frame::kChain, u"で連鎖がループしているため打ち切った"},
    {Frame::kChain, u"で連鎖が 128 個を超えたため打ち切った"},
};
static_assert(std::size(kFaultWords) == static_cast<std::size_t>(PartitionFaultKind::kChainTooLong) + 1);

// Indexed by PartitionScheme.
constexpr const char16_t* kSchemeWords[] = {
    u"なし (セクタ 0 にボリューム)", u"MBR", u"GPT (プライマリヘッダ)", u"GPT (バックアップヘッダ)",
    u"GPT (使えるヘッダがない)",
};
// Compares counts only: a scheme added before kGptNoHeader without its text stops the build, but
// texts in the wrong order still compile.
static_assert(std::size(kSchemeWords) == static_cast<std::size_t>(PartitionScheme::kGptNoHeader) + 1);

}  // namespace

bool ReadPartitionTable(CSectorSource& source, PartitionTable& table, bool checkBackup)
{
    // Clears the rows and faults of an earlier read, since the readers append to the table.
    table = PartitionTable{};
    const std::uint32_t bytesPerSector = source.GetBytesPerSector();
    std::vector<std::uint8_t> sector0;
    const partition::ReadResult read = partition::ReadSectors(source, 0, 1, sector0);
    // Sector 0 falls outside only a disk with no room for one sector, as when the size is reported
    // as 0. This failure leaves a fault in the table; a plain read error gives just the false
    // result.
    if (read == partition::ReadResult::kOutsideDisk) {
        PartitionFault fault;
        fault.kind = PartitionFaultKind::kDiskSizeUnknown;
        partition::AddFault(table, fault);
    }
    if (read != partition::ReadResult::kRead)
        return false;
    // Valid means that sector 0 was read, not that partitions were found.
    table.valid = true;
    // A sector too small for the four entries holds no table.
    if (bytesPerSector < kSmallestSector || !HasPartitionSignature(sector0.data(), bytesPerSector) ||
        sector0[0] == kJumpShort)
        return true;
    // The type of the first entry alone chooses GPT. ReadGptTable relies on the checks above: it
    // compares header bytes without testing the sector size, and takes the sector count minus 1 as
    // the last LBA.
    if (sector0[kFirstEntryType] == kProtectiveType)
        ReadGptTable(source, table, checkBackup);
    else
        ReadMbrTable(source, sector0.data(), table);
    return true;
}

CString DescribeScheme(PartitionScheme scheme)
{
    return CodePageText(kSchemeWords[static_cast<std::size_t>(scheme)]);
}

CString DescribeFault(const PartitionFault& fault)
{
    const FaultWords& words = kFaultWords[static_cast<std::size_t>(fault.kind)];
    const CString scheme = fault.gpt ? "GPT: " : "MBR: ";
    // Shared by the entry and overlap frames: an MBR overlap with number 2 and other 3 names
    // partition 2 first, then 3.
    const CString partition = scheme + CodePageText(u"パーティション ") + CString::Format("%d ", fault.number);
    switch (words.frame) {
    case Frame::kHeader:
        return CodePageText(fault.backup ? u"GPT: バックアップヘッダ" : u"GPT: プライマリヘッダ") + CodePageText(words.words);
    case Frame::kEntry:
        return partition + CodePageText(words.words);
    case Frame::kOverlap:
        return partition + CodePageText(u"がパーティション ") + CString::Format("%d", fault.other) + CodePageText(words.words);
    case Frame::kChain:
        return CodePageText(u"MBR: 拡張ブートレコード (LBA ") + CString::Format("%I64d) ", fault.lba) + CodePageText(words.words);
    default:
        return CodePageText(words.words);
    }
}
