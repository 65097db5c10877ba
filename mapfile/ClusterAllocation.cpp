/*
 * Turns the FAT, and on exFAT the allocation bitmap, into one state per cluster. The FAT goes
 * first, block by block through one shared buffer, and sets a state for every cluster. The bitmap
 * pass must come after it, because it changes only clusters that the FAT left free. Whatever could
 * not be read ends as unknown rather than free, so a damaged area is not taken for empty space.
 */
#include "ClusterAllocation.h"

#include <algorithm>

#include "disk/bytes/LittleEndian.h"

namespace {

// Entries decoded per read: a quarter of a million, a megabyte of FAT32.
constexpr std::uint32_t kEntriesPerBlock = 1U << 18;
// A FAT32 entry has 28 bits of value; the top four are reserved and must not affect the comparison
// with 0 or the bad mark.
constexpr std::uint32_t kFat32Mask = 0x0FFFFFFF;

// The mark as it looks after decoding, so FAT32's is given without its top four bits.
std::uint32_t BadMarkOf(FatType type)
{
    switch (type) {
    case kFatType12: return 0xFF7;
    case kFatType16: return 0xFFF7;
    case kFatTypeExFat: return 0xFFFFFFF7;
    default: return 0x0FFFFFF7;
    }
}

// The byte of FAT1 where entry `n` begins and how many bytes it spans.
std::uint64_t EntryOffset(FatType type, std::uint64_t n)
{
    switch (type) {
    // One and a half bytes an entry, rounded down: entry 2 begins at byte 3, entry 3 at byte 4, in
    // the middle of its pair.
    case kFatType12: return n * 3 / 2;
    case kFatType16: return n * 2;
    default: return n * 4;
    }
}

std::size_t EntryWidth(FatType type)
{
    // A FAT12 entry touches two bytes whether it is even or odd, so it is read as a 16-bit word.
    return type == kFatType12 || type == kFatType16 ? 2 : 4;
}

std::uint32_t DecodeEntry(FatType type, std::uint32_t n, const std::uint8_t* bytes)
{
    switch (type) {
    case kFatType12: {
        // Two entries share three bytes: AB CD EF -> [D AB] [E FC], even
        // entries the low 12 bits of the word, odd ones the high 12.
        const std::uint32_t word = ReadLe16(bytes);
        // For the bytes AB CD EF, the even entry's word is 0xCDAB and gives 0xDAB; the odd one's,
        // a byte later, is 0xEFCD and gives 0xEFC.
        return (n & 1) != 0 ? word >> 4 : word & 0xFFF;
    }
    case kFatType16: return ReadLe16(bytes);
    case kFatTypeExFat: return ReadLe32(bytes);
    default: return ReadLe32(bytes) & kFat32Mask;
    }
}

// Reads entries `first` to `last` (clusters) of FAT1 into `states`.
void ReadFatBlock(CVolumeReader& reader, const VolumeGeometry& geometry, std::uint32_t first, std::uint32_t last,
                  std::vector<std::uint8_t>& buffer, std::vector<ClusterState>& states)
{
    const FatType type = geometry.fatType;
    const std::size_t width = EntryWidth(type);
    const std::uint64_t begin = EntryOffset(type, first);
    // A negative size counts as 0, since the cast would otherwise make it huge and lift the limit
    // on the read.
    const std::uint64_t fatBytes = static_cast<std::uint64_t>(std::max<std::int64_t>(geometry.fatSize, 0));
    std::uint64_t end = std::min(EntryOffset(type, last) + width, fatBytes);
    // The whole block lies past the end of the FAT. Cluster `first` is at index first - 2, and the
    // end of the range is exclusive, hence last - 1.
    if (begin >= end) {
        std::fill(states.begin() + (first - 2), states.begin() + (last - 1), ClusterState::kUnknown);
        return;
    }
    const auto length = static_cast<std::size_t>(end - begin);
    buffer.resize(length);
    const bool read = reader.Read(geometry.fat1Start + static_cast<std::int64_t>(begin), length, buffer.data());
    // Asked once for the whole buffer, so that the common case needs no question per entry.
    const bool allReadable = read && reader.WasReadable(0, length);
    const std::uint32_t bad = BadMarkOf(type);
    const auto decode = [bad](std::uint32_t value) {
        return value == 0 ? ClusterState::kFree : value == bad ? ClusterState::kFatBad : ClusterState::kLost;
    };
    // Whole and of a width of whole bytes: straight through, the common case.
    if (allReadable && type != kFatType12 && EntryOffset(type, last) - begin + width <= length) {
        const std::uint8_t* bytes = buffer.data();
        ClusterState* out = states.data() + (first - 2);
        const std::uint32_t count = last - first + 1;
        if (type == kFatType16) {
            for (std::uint32_t i = 0; i < count; ++i)
                out[i] = decode(ReadLe16(bytes + std::size_t{i} * 2));
        } else {
            // exFAT uses all 32 bits of an entry, so nothing is masked off there.
            const std::uint32_t mask = type == kFatTypeExFat ? 0xFFFFFFFF : kFat32Mask;
            for (std::uint32_t i = 0; i < count; ++i)
                out[i] = decode(ReadLe32(bytes + std::size_t{i} * 4) & mask);
        }
        return;
    }
    // The slow path judges entries one by one, so an unreadable spot costs only the entries that
    // touch it. The test for the end is at the bottom, so that `n` is never stepped past `last`.
    for (std::uint32_t n = first;; ++n) {
        ClusterState& state = states[n - 2];
        const auto at = static_cast<std::size_t>(EntryOffset(type, n) - begin);
        // An entry cut off by the end of the FAT is unknown too, even if its first byte was read.
        if (at + width > length || !read || (!allReadable && !reader.WasReadable(at, width))) {
            state = ClusterState::kUnknown;
        } else {
            state = decode(DecodeEntry(type, n, buffer.data() + at));
        }
        if (n == last)
            break;
    }
}

// On exFAT a free entry says nothing of a file without a chain: the bitmap's
// bit for the cluster does.
void ReadBitmap(CVolumeReader& reader, const VolumeGeometry& geometry, std::span<const ClusterRun> bitmapRuns,
                std::vector<std::uint8_t>& buffer, std::vector<ClusterState>& states)
{
    // Rounded up to whole bytes: 10 clusters need 2, and the loop over bits stops at states.size()
    // within the last one.
    const std::uint64_t bitmapBytes = (std::uint64_t{geometry.clusterCount} + 7) / 8;
    const auto clusterSize = static_cast<std::uint64_t>(geometry.clusterSize);
    std::uint64_t byte = 0;  // of the bitmap, where the run begins
    for (const ClusterRun& run : bitmapRuns) {
        const std::uint64_t runBytes = std::uint64_t{run.count} * clusterSize;
        for (std::uint64_t done = 0; done < runBytes && byte + done < bitmapBytes;) {
            // Stops at the end of the run, of the bitmap or of the block size, whichever comes
            // first; here that size counts bytes, not entries.
            const auto length = static_cast<std::size_t>(
                std::min<std::uint64_t>({runBytes - done, bitmapBytes - byte - done, std::uint64_t{kEntriesPerBlock}}));
            buffer.resize(length);
            const bool read = reader.Read(geometry.ClusterAddress(run.first) + static_cast<std::int64_t>(done), length,
                                          buffer.data());
            const bool allReadable = read && reader.WasReadable(0, length);
            for (std::size_t i = 0; i < length; ++i) {
                const bool readable = read && (allReadable || reader.WasReadable(i, 1));
                // Bit 0 of byte 0 is cluster 2, which is index 0. Bit 3 of byte 1 is index 11,
                // cluster 13.
                const std::uint64_t firstIndex = (byte + done + i) * 8;
                for (std::uint64_t bit = 0; bit < 8 && firstIndex + bit < states.size(); ++bit) {
                    const auto index = static_cast<std::size_t>(firstIndex + bit);
                    // A bad mark, a used entry or an unread one keeps what the FAT said; the
                    // bitmap only decides about free ones.
                    if (states[index] != ClusterState::kFree)
                        continue;
                    if (!readable)
                        states[index] = ClusterState::kUnknown;
                    else if ((buffer[i] >> bit & 1) != 0)
                        states[index] = ClusterState::kLost;
                }
            }
            done += length;
        }
        // Moves on by the whole run, which can pass the bitmap's end when its last cluster is
        // partly used; the step after the loop limits it again.
        byte += runBytes;
        if (byte >= bitmapBytes)
            break;
    }
    // Bits beyond the bitmap's clusters (a bitmap cut short) cannot be read.
    for (std::uint64_t i = std::min<std::uint64_t>(byte, bitmapBytes) * 8; i < states.size(); ++i)
        if (states[static_cast<std::size_t>(i)] == ClusterState::kFree)
            states[static_cast<std::size_t>(i)] = ClusterState::kUnknown;
}

}  // namespace

void ReadClusterAllocation(CVolumeReader& reader, const VolumeGeometry& geometry,
                           std::span<const ClusterRun> bitmapRuns, std::vector<ClusterState>& states)
{
    // An invalid geometry leaves `states` empty, and nothing is read.
    states.assign(geometry.valid ? geometry.clusterCount : 0, ClusterState::kUnknown);
    if (states.empty())
        return;
    std::vector<std::uint8_t> buffer;
    const std::uint64_t last = geometry.LastCluster();
    // Counted in 64 bits, so that adding a block near the top of the 32-bit range cannot wrap
    // around and loop forever.
    for (std::uint64_t first = 2; first <= last; first += kEntriesPerBlock) {
        const std::uint64_t blockLast = std::min<std::uint64_t>(first + kEntriesPerBlock - 1, last);
        ReadFatBlock(reader, geometry, static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(blockLast),
                     buffer, states);
    }
    if (geometry.IsExFat() && !bitmapRuns.empty())
        ReadBitmap(reader, geometry, bitmapRuns, buffer, states);
}
