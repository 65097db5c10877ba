#include "CFatTable.h"

#include <algorithm>

#include "disk/bytes/LittleEndian.h"

namespace {

// A block is up to 64 sectors, about 32 KiB; 256 of them hold the whole FAT
// of a card of some 2 million clusters, and no more memory than that is used.
constexpr std::uint32_t kBlockTargetBytes = 32768;
constexpr std::uint32_t kMostSectorsPerBlock = 64;
constexpr std::size_t kSlots = 256;

constexpr std::uint32_t kFat32Mask = 0x0FFFFFFF;

struct Marks {
    std::uint32_t bad;
    std::uint32_t firstEnd;
};

Marks MarksOf(FatType type)
{
    switch (type) {
    case kFatType12: return {0xFF7, 0xFF8};
    case kFatType16: return {0xFFF7, 0xFFF8};
    // exFAT ends a chain with all ones only; F8 to FE are no cluster numbers.
    case kFatTypeExFat: return {0xFFFFFFF7, 0xFFFFFFFF};
    default: return {0x0FFFFFF7, 0x0FFFFFF8};
    }
}

}  // namespace

CFatTable::CFatTable(CVolumeReader& reader, const VolumeGeometry& geometry)
    : m_reader(reader), m_geometry(geometry), m_slots(kSlots)
{
    const std::uint32_t size = std::max<std::uint32_t>(reader.GetBytesPerSector(), 1);
    const std::uint32_t sectors = std::clamp<std::uint32_t>(kBlockTargetBytes / size, 1, kMostSectorsPerBlock);
    m_blockBytes = std::size_t{sectors} * size;
}

CFatTable::Block& CFatTable::Load(std::int64_t index)
{
    Block& block = m_slots[static_cast<std::size_t>(index) % kSlots];
    if (block.index == index)
        return block;
    block.index = index;
    block.unreadable.clear();
    const std::uint64_t start = static_cast<std::uint64_t>(index) * m_blockBytes;
    const std::size_t length =
        static_cast<std::size_t>(std::min<std::uint64_t>(m_blockBytes, static_cast<std::uint64_t>(m_geometry.fatSize) - start));
    block.bytes.resize(length);
    m_reader.Read(m_geometry.fat1Start + static_cast<std::int64_t>(start), length, block.bytes.data());
    // Note the failed sectors' spans, in the rare case that there are any.
    if (!m_reader.WasReadable(0, length)) {
        const std::size_t size = m_reader.GetBytesPerSector();
        for (std::size_t at = 0; at < length;) {
            const std::size_t lead = static_cast<std::size_t>((m_geometry.fat1Start + static_cast<std::int64_t>(start + at)) % static_cast<std::int64_t>(size));
            const std::size_t span = std::min(size - lead, length - at);
            if (!m_reader.WasReadable(at, span))
                block.unreadable.emplace_back(at, at + span);
            at += span;
        }
    }
    return block;
}

bool CFatTable::ReadBytes(std::uint64_t fatOffset, std::size_t width, std::uint8_t* out)
{
    for (std::size_t i = 0; i < width;) {
        const std::uint64_t at = fatOffset + i;
        Block& block = Load(static_cast<std::int64_t>(at / m_blockBytes));
        const std::size_t inBlock = static_cast<std::size_t>(at % m_blockBytes);
        const std::size_t take = std::min(width - i, block.bytes.size() - inBlock);
        for (const auto& [from, to] : block.unreadable)
            if (inBlock < to && inBlock + take > from)
                return false;
        std::copy_n(block.bytes.data() + inBlock, take, out + i);
        i += take;
    }
    return true;
}

FatEntry CFatTable::Get(std::uint32_t n)
{
    FatEntry entry;
    if (!m_geometry.IsCluster(n))
        return entry;
    std::uint8_t bytes[4] = {};
    std::uint32_t value = 0;
    switch (m_geometry.fatType) {
    case kFatType12:
        // Two entries share three bytes: AB CD EF -> [D AB] [E FC], even
        // entries the low 12 bits of the word, odd ones the high 12.
        if (!ReadBytes(std::uint64_t{n} * 3 / 2, 2, bytes))
            return {FatEntry::kUnreadable, 0};
        value = ReadLe16(bytes);
        value = (n & 1) != 0 ? value >> 4 : value & 0xFFF;
        break;
    case kFatType16:
        if (!ReadBytes(std::uint64_t{n} * 2, 2, bytes))
            return {FatEntry::kUnreadable, 0};
        value = ReadLe16(bytes);
        break;
    case kFatTypeExFat:
        if (!ReadBytes(std::uint64_t{n} * 4, 4, bytes))
            return {FatEntry::kUnreadable, 0};
        value = ReadLe32(bytes);
        break;
    default:
        // The top four bits are reserved and kept out of the chain.
        if (!ReadBytes(std::uint64_t{n} * 4, 4, bytes))
            return {FatEntry::kUnreadable, 0};
        value = ReadLe32(bytes) & kFat32Mask;
        break;
    }
    entry.value = value;
    const Marks marks = MarksOf(m_geometry.fatType);
    if (value == 0)
        entry.kind = FatEntry::kFree;
    else if (m_geometry.IsCluster(value))
        entry.kind = FatEntry::kNext;
    else if (value == marks.bad)
        entry.kind = FatEntry::kBad;
    else if (value >= marks.firstEnd)
        entry.kind = FatEntry::kEnd;
    else
        entry.kind = FatEntry::kInvalid;
    return entry;
}
