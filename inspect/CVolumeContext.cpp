#include "CVolumeContext.h"

#include <algorithm>
#include <bit>

#include "disk/BootRecord.h"
#include "disk/ExFatEntryLayout.h"
#include "disk/bytes/LittleEndian.h"

namespace {

// A root folder longer than this is followed no further: real ones hold a
// few clusters, and a looping chain must end.
constexpr std::size_t kMostRootClusters = 4096;
// FAT1, the bitmap and the root are read in pieces of about 64 KiB.
constexpr std::size_t kChunkBytes = 65536;
constexpr std::uint64_t kChunkEntries = kChunkBytes / 4;
// The up-case table that exFAT recommends is 5836 bytes; no table is longer
// than one entry for each of the 65536 units.
constexpr std::uint64_t kLongestUpCaseTable = 2 * 0x10000;
constexpr std::uint32_t kFat32Mask = 0x0FFFFFFF;

// The width of a FAT type's entries in half bytes: 3, 4 or 8.
unsigned NibblesOf(FatType type)
{
    switch (type) {
    case kFatType12: return 3;
    case kFatType16: return 4;
    default: return 8;
    }
}

}  // namespace

CVolumeContext::CVolumeContext(CSectorReader& reader, const VolumeFacts& facts, const PartitionTable& table,
                               IClusterOwners* owners)
    : m_reader(reader), m_bytesPerSector(reader.GetBytesPerSector()), m_diskSize(reader.GetDriveBytes()),
      m_table(table), m_owners(owners)
{
    // The decoders read the boot record's fields up to byte 511.
    if (!facts.layout.valid || m_bytesPerSector < kSmallestRecordSector)
        return;
    m_boot.resize(m_bytesPerSector);
    bool exFat = false;
    if (!m_reader.Read(facts.start.offset, m_bytesPerSector, m_boot.data()) ||
        !IsVolumeBootSector(m_boot.data(), m_bytesPerSector, exFat)) {
        m_boot.clear();
        return;
    }
    m_volumeStart = facts.start.offset;
    m_layout = facts.layout;
    // A layout the geometry refuses has no clusters to look at: every
    // cluster query below then fails as for a number outside the volume.
    m_geometry = MakeVolumeGeometry(m_layout, m_bytesPerSector);
    if (!m_geometry.valid)
        m_geometry = VolumeGeometry{};
    m_hasVolume = true;
}

std::uint64_t CVolumeContext::DiskSectors() const
{
    return m_bytesPerSector == 0 || m_diskSize <= 0 ? 0 : static_cast<std::uint64_t>(m_diskSize) / m_bytesPerSector;
}

std::uint64_t CVolumeContext::RoomAt(std::int64_t start) const
{
    for (const PartitionRow& row : m_table.rows)
        if (row.start == start && !row.extended)
            return static_cast<std::uint64_t>(row.size);
    return start >= 0 && start < m_diskSize ? static_cast<std::uint64_t>(m_diskSize - start) : 0;
}

ClusterFile CVolumeContext::Owner(std::uint32_t cluster)
{
    if (m_owners == nullptr || !m_geometry.IsCluster(cluster))
        return {};
    return m_owners->FindOwner(cluster);
}

bool CVolumeContext::IsFolder(std::uint32_t cluster)
{
    const ClusterFile owner = Owner(cluster);
    if (owner.kind == ClusterFile::kFile)
        return owner.folder;
    const std::vector<std::uint32_t>& root = RootClusters();
    return std::find(root.begin(), root.end(), cluster) != root.end();
}

bool CVolumeContext::ReadFatEntry(std::uint32_t cluster, std::uint32_t& value)
{
    if (cluster > m_geometry.LastCluster())
        return false;
    const unsigned nibbles = NibblesOf(m_layout.fatType);
    const std::uint64_t offset = std::uint64_t{cluster} * nibbles / 2;
    std::uint8_t bytes[4] = {};
    const std::size_t width = nibbles == 8 ? 4 : 2;
    if (!m_reader.Read(m_layout.fat1Start + static_cast<std::int64_t>(offset), width, bytes))
        return false;
    //   FAT12, entries 2n and 2n+1 in three bytes: AB CD EF -> [D AB] [E FC]
    value = nibbles == 3 ? ((cluster & 1) != 0 ? ReadLe16(bytes) >> 4 : ReadLe16(bytes) & 0x0FFFU)
            : nibbles == 4 ? ReadLe16(bytes)
                           : ReadLe32(bytes);
    return true;
}

bool CVolumeContext::NextCluster(std::uint32_t cluster, bool contiguous, std::uint32_t& next)
{
    if (!m_geometry.IsCluster(cluster))
        return false;
    std::uint32_t value = 0;
    if (contiguous || !ReadFatEntry(cluster, value)) {
        if (!contiguous)
            return false;
        value = cluster + 1;
    }
    if (m_layout.fatType == kFatType32)
        value &= kFat32Mask;
    if (!m_geometry.IsCluster(value))
        return false;
    next = value;
    return true;
}

bool CVolumeContext::ReadClusters(std::uint32_t first, std::uint64_t length, bool contiguous,
                                  std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    if (!m_geometry.IsCluster(first))
        return false;
    const auto clusterSize = static_cast<std::uint64_t>(m_geometry.clusterSize);
    std::uint32_t cluster = first;
    std::vector<std::uint8_t> piece;
    // Each cluster is read once; a chain that loops runs out of clusters to
    // give before it could read the same one twice as often as there are.
    for (std::uint64_t steps = 0; bytes.size() < length && steps <= m_geometry.clusterCount; ++steps) {
        const std::uint64_t take = std::min(clusterSize, length - bytes.size());
        if (!m_reader.ReadLong(m_geometry.ClusterAddress(cluster), static_cast<std::size_t>(take), piece))
            return false;
        bytes.insert(bytes.end(), piece.begin(), piece.end());
        if (bytes.size() < length && !NextCluster(cluster, contiguous, cluster))
            return false;
    }
    return bytes.size() == length;
}

const FatCensus& CVolumeContext::Census()
{
    if (m_censusTaken)
        return m_census;
    m_censusTaken = true;
    // Only FAT32 keeps hints of its free clusters.
    if (!m_geometry.valid || m_geometry.fatType != kFatType32)
        return m_census;
    const std::uint64_t entries = m_geometry.LastCluster() + 1;
    std::vector<std::uint8_t> chunk;
    for (std::uint64_t first = 0; first < entries; first += kChunkEntries) {
        const std::uint64_t count = std::min<std::uint64_t>(kChunkEntries, entries - first);
        if (!m_reader.ReadLong(m_layout.fat1Start + static_cast<std::int64_t>(first * 4), static_cast<std::size_t>(count * 4),
                               chunk))
            return m_census;
        for (std::uint64_t i = first < 2 ? 2 - first : 0; i < count; ++i) {
            if ((ReadLe32(chunk.data() + i * 4) & kFat32Mask) != 0)
                continue;
            if (m_census.freeCount == 0)
                m_census.firstFree = static_cast<std::uint32_t>(first + i);
            ++m_census.freeCount;
        }
    }
    m_census.valid = true;
    return m_census;
}

const std::vector<std::uint32_t>& CVolumeContext::RootClusters()
{
    if (m_rootFollowed)
        return m_rootClusters;
    m_rootFollowed = true;
    if (!m_geometry.valid || m_geometry.HasFixedRoot())
        return m_rootClusters;
    std::uint32_t cluster = m_geometry.rootCluster;
    m_rootClusters.push_back(cluster);
    while (m_rootClusters.size() < kMostRootClusters && NextCluster(cluster, false, cluster)) {
        if (std::find(m_rootClusters.begin(), m_rootClusters.end(), cluster) != m_rootClusters.end())
            break;
        m_rootClusters.push_back(cluster);
    }
    return m_rootClusters;
}

void CVolumeContext::FindSystemEntries()
{
    if (m_systemLooked)
        return;
    m_systemLooked = true;
    if (!m_geometry.IsExFat())
        return;
    using namespace exfatentry;
    const auto clusterSize = static_cast<std::uint64_t>(m_geometry.clusterSize);
    std::vector<std::uint8_t> bytes;
    for (const std::uint32_t cluster : RootClusters()) {
        // The entries of a cluster, a piece at a time, up to the end marker.
        for (std::uint64_t at = 0; at + kEntrySize <= clusterSize; at += kChunkBytes / kEntrySize * kEntrySize) {
            const std::uint64_t length = std::min<std::uint64_t>(kChunkBytes / kEntrySize * kEntrySize, clusterSize - at);
            if (!m_reader.ReadLong(m_geometry.ClusterAddress(cluster) + static_cast<std::int64_t>(at),
                                   static_cast<std::size_t>(length), bytes))
                return;
            for (std::size_t e = 0; e + kEntrySize <= bytes.size(); e += kEntrySize) {
                const std::uint8_t* entry = bytes.data() + e;
                if (entry[kEntryType] == kEndOfDirectory)
                    return;
                SystemEntry* found = entry[kEntryType] == kAllocationBitmap ? &m_bitmap
                                     : entry[kEntryType] == kUpCaseTable     ? &m_upCase
                                                                             : nullptr;
                // The first bitmap is the one in use; a second one is TexFAT's.
                if (found != nullptr && !found->found) {
                    found->found = true;
                    found->firstCluster = ReadLe32(entry + kFirstCluster);
                    found->length = ReadLe64(entry + kDataLength);
                }
                if (m_bitmap.found && m_upCase.found)
                    return;
            }
        }
    }
}

bool CVolumeContext::AllocatedClusters(std::uint64_t& count)
{
    if (!m_bitmapCounted) {
        m_bitmapCounted = true;
        FindSystemEntries();
        const std::uint64_t needed = (std::uint64_t{m_geometry.clusterCount} + 7) / 8;
        if (m_bitmap.found && m_bitmap.length >= needed) {
            // Read a cluster at a time, so that a hostile count costs no
            // memory before the first read fails.
            const auto clusterSize = static_cast<std::uint64_t>(m_geometry.clusterSize);
            std::uint32_t cluster = m_bitmap.firstCluster;
            std::uint64_t done = 0;
            std::vector<std::uint8_t> piece;
            bool readable = m_geometry.IsCluster(cluster);
            while (readable && done < needed) {
                for (std::uint64_t at = 0; readable && at < clusterSize && done < needed;) {
                    const std::uint64_t take = std::min({clusterSize - at, needed - done, std::uint64_t{kChunkBytes}});
                    readable = m_reader.ReadLong(m_geometry.ClusterAddress(cluster) + static_cast<std::int64_t>(at),
                                                 static_cast<std::size_t>(take), piece);
                    for (std::size_t i = 0; readable && i < piece.size(); ++i) {
                        std::uint8_t byte = piece[i];
                        // The last byte's bits past the last cluster are no clusters.
                        if (done + i == needed - 1 && m_geometry.clusterCount % 8 != 0)
                            byte &= static_cast<std::uint8_t>((1U << (m_geometry.clusterCount % 8)) - 1);
                        m_allocated += static_cast<std::uint64_t>(std::popcount(byte));
                    }
                    done += take;
                    at += take;
                }
                if (readable && done < needed)
                    readable = NextCluster(cluster, false, cluster);
            }
            m_bitmapReadable = readable && done == needed;
        }
    }
    count = m_allocated;
    return m_bitmapReadable;
}

const CUpCaseTable& CVolumeContext::UpCase(bool& loaded)
{
    if (!m_upCaseTried) {
        m_upCaseTried = true;
        FindSystemEntries();
        std::vector<std::uint8_t> bytes;
        if (m_upCase.found && m_upCase.length > 0 && m_upCase.length <= kLongestUpCaseTable &&
            ReadClusters(m_upCase.firstCluster, m_upCase.length, false, bytes)) {
            m_upCaseTable.Load(bytes.data(), bytes.size());
            m_upCaseLoaded = true;
        }
    }
    loaded = m_upCaseLoaded;
    return m_upCaseTable;
}
