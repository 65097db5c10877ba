#include "PartitionTable.h"

#include <vector>

#include "GptReader.h"
#include "MbrReader.h"
#include "PartitionReading.h"
#include "PartitionTypes.h"

namespace {

constexpr std::uint8_t kJumpShort = 0xEB;
constexpr std::size_t kFirstEntryType = 450;
constexpr std::uint8_t kProtectiveType = 0xEE;
constexpr std::uint32_t kSmallestSector = 512;

CString HeaderText(const PartitionFault& fault, const char* what)
{
    return CodePageFromUtf8(fault.backup ? "GPT: バックアップヘッダ" : "GPT: プライマリヘッダ") + CodePageFromUtf8(what);
}

CString ChainText(const PartitionFault& fault, const char* what)
{
    return CodePageFromUtf8("MBR: 拡張ブートレコード (LBA ") + CString::Format("%I64d", fault.lba) + ") " +
           CodePageFromUtf8(what);
}

CString EntryText(const PartitionFault& fault, const char* what)
{
    return CString(fault.gpt ? "GPT: " : "MBR: ") + CodePageFromUtf8("パーティション ") +
           CString::Format("%d", fault.number) + " " + CodePageFromUtf8(what);
}

}  // namespace

bool ReadPartitionTable(CSectorSource& source, PartitionTable& table, bool checkBackup)
{
    table = PartitionTable{};
    const std::uint32_t bytesPerSector = source.GetBytesPerSector();
    if (partition::SectorCount(source) == 0) {
        PartitionFault fault;
        fault.kind = PartitionFaultKind::kDiskSizeUnknown;
        partition::AddFault(table, fault);
        return false;
    }
    std::vector<std::uint8_t> sector0;
    if (!partition::ReadSectors(source, 0, 1, sector0))
        return false;
    table.valid = true;
    // A sector too small for the four entries holds no table.
    if (bytesPerSector < kSmallestSector || !HasPartitionSignature(sector0.data(), bytesPerSector) ||
        sector0[0] == kJumpShort)
        return true;
    if (sector0[kFirstEntryType] == kProtectiveType)
        ReadGptTable(source, table, checkBackup);
    else
        ReadMbrTable(source, sector0.data(), table);
    return true;
}

CString DescribeScheme(PartitionScheme scheme)
{
    switch (scheme) {
    case PartitionScheme::kNone:
        return CodePageFromUtf8("なし (セクタ 0 にボリューム)");
    case PartitionScheme::kMbr:
        return "MBR";
    case PartitionScheme::kGptPrimary:
        return CodePageFromUtf8("GPT (プライマリヘッダ)");
    case PartitionScheme::kGptBackup:
        return CodePageFromUtf8("GPT (バックアップヘッダ)");
    case PartitionScheme::kGptNoHeader:
        return CodePageFromUtf8("GPT (使えるヘッダがない)");
    }
    return {};
}

CString DescribeFault(const PartitionFault& fault)
{
    using Kind = PartitionFaultKind;
    switch (fault.kind) {
    case Kind::kDiskSizeUnknown:
        return CodePageFromUtf8("ディスクの大きさが分からないため、パーティションテーブルを読めない");
    case Kind::kHeaderUnreadable:
        return HeaderText(fault, "を読めない");
    case Kind::kHeaderSignature:
        return HeaderText(fault, "に署名 \"EFI PART\" がない");
    case Kind::kHeaderSize:
        return HeaderText(fault, "のサイズが不正");
    case Kind::kHeaderCrc:
        return HeaderText(fault, "の CRC が不正");
    case Kind::kHeaderOwnLba:
        return HeaderText(fault, "の自身の LBA が不正");
    case Kind::kEntrySize:
        return HeaderText(fault, "のエントリサイズが不正");
    case Kind::kEntryArrayTooLarge:
        return HeaderText(fault, "のエントリ配列が 1 MiB を超える");
    case Kind::kEntryArrayOutsideDisk:
        return HeaderText(fault, "のエントリ配列がディスクの外にある");
    case Kind::kEntryArrayUnreadable:
        return HeaderText(fault, "のエントリ配列を読めない");
    case Kind::kEntryArrayCrc:
        return HeaderText(fault, "のエントリ配列の CRC が不正");
    case Kind::kEntryOutsideDisk:
        return EntryText(fault, "がディスクの外にある");
    case Kind::kEntryEmpty:
        return EntryText(fault, "の大きさが 0");
    case Kind::kEntryOverlaps:
        return EntryText(fault, "がパーティション ") + CString::Format("%d", fault.other) + CodePageFromUtf8(" と重なる");
    case Kind::kChainLinkOutsideDisk:
        return ChainText(fault, "がディスクの外にある");
    case Kind::kChainLinkUnreadable:
        return ChainText(fault, "を読めない");
    case Kind::kChainLinkSignature:
        return ChainText(fault, "に署名がない");
    case Kind::kChainLoop:
        return ChainText(fault, "で連鎖がループしているため打ち切った");
    case Kind::kChainTooLong:
        return ChainText(fault, "で連鎖が 128 個を超えたため打ち切った");
    }
    return {};
}
