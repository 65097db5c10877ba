/*
 * Puts schemes and faults into words for the window. A fault's kind picks a frame and a phrase
 * from kFaultWords, and DescribeFault builds the rest of the sentence around that phrase from the
 * fault's other fields. Both tables are indexed by enum value, so their order must follow the
 * enums.
 */
#include "PartitionTable.h"

#include <iterator>

#include "PartitionTypes.h"

namespace {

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
    {Frame::kHeader, u"がディスクの末尾にない"},
    {Frame::kEntry, u"がディスクの外にある"},
    {Frame::kEntry, u"の大きさが 0"},
    {Frame::kOverlap, u" と重なる"},
    {Frame::kChain, u"がディスクの外にある"},
    {Frame::kChain, u"を読めない"},
    {Frame::kChain, u"に署名がない"},
    {Frame::kChain, u"で連鎖がループしているため打ち切った"},
    {Frame::kChain, u"で連鎖が 128 個を超えたため打ち切った"},
};
// Catches a missing or extra phrase, but not two swapped ones, and only while kChainTooLong is the
// last kind.
static_assert(std::size(kFaultWords) == static_cast<std::size_t>(PartitionFaultKind::kChainTooLong) + 1);

// Indexed by PartitionScheme.
constexpr const char16_t* kSchemeWords[] = {
    u"なし (セクタ 0 にボリューム)", u"MBR", u"GPT (プライマリヘッダ)", u"GPT (バックアップヘッダ)",
    u"GPT (使えるヘッダがない)",
};
// Likewise relies on kGptNoHeader being the last scheme.
static_assert(std::size(kSchemeWords) == static_cast<std::size_t>(PartitionScheme::kGptNoHeader) + 1);

}  // namespace

CString DescribeScheme(PartitionScheme scheme)
{
    return CodePageText(kSchemeWords[static_cast<std::size_t>(scheme)]);
}

CString DescribeFault(const PartitionFault& fault)
{
    const FaultWords& words = kFaultWords[static_cast<std::size_t>(fault.kind)];
    const CString scheme = fault.gpt ? "GPT: " : "MBR: ";
    // The beginning shared by the kEntry and kOverlap frames; the others do not use it.
    const CString partition = scheme + CodePageText(u"パーティション ") + CString::Format("%d ", fault.number);
    switch (words.frame) {
    // Here `backup` picks the wording and `gpt` is not looked at, as the prefix is part of the
    // text.
    case Frame::kHeader:
        return CodePageText(fault.backup ? u"GPT: バックアップヘッダ" : u"GPT: プライマリヘッダ") + CodePageText(words.words);
    case Frame::kEntry:
        return partition + CodePageText(words.words);
    case Frame::kOverlap:
        // For number 5 and other 2 in an MBR this gives "MBR: パーティション 5 がパーティション 2 と重なる".
        return partition + CodePageText(u"がパーティション ") + CString::Format("%d", fault.other) + CodePageText(words.words);
    case Frame::kChain:
        return CodePageText(u"MBR: 拡張ブートレコード (LBA ") + CString::Format("%I64d) ", fault.lba) + CodePageText(words.words);
    // Reached by kPlain, whose phrase is a whole sentence.
    default:
        return CodePageText(words.words);
    }
}
