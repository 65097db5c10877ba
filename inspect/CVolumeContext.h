#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "CSectorReader.h"
#include "CUpCaseTable.h"
#include "ClusterOwners.h"
#include "disk/VolumeFacts.h"
#include "disk/partitions/PartitionTable.h"
#include "files/VolumeGeometry.h"

// FAT32's free clusters in FAT1, for FSInfo's hints.
struct FatCensus {
    bool valid = false;  // FAT1 was read whole
    std::uint64_t freeCount = 0;
    std::uint32_t firstFree = 0;  // 0 when no cluster is free
};

// What the decoders know of the drive and the volume shown, and what they
// work out from it once and keep: FAT1's census, exFAT's bitmap count and
// up-case table, the root directory's clusters. Everything is read through
// the sector reader; a value that cannot be read is reported as unknown,
// never guessed.
class CVolumeContext {
public:
    CVolumeContext(CSectorReader& reader, const VolumeFacts& facts, const PartitionTable& table, IClusterOwners* owners);

    CSectorReader& Reader() { return m_reader; }
    std::uint32_t BytesPerSector() const { return m_bytesPerSector; }
    std::int64_t DiskSize() const { return m_diskSize; }
    std::uint64_t DiskSectors() const;
    const PartitionTable& Table() const { return m_table; }

    // A FAT or exFAT volume with its layout and boot record.
    bool HasVolume() const { return m_hasVolume; }
    bool IsExFat() const { return m_layout.fatType == kFatTypeExFat; }
    std::int64_t VolumeStart() const { return m_volumeStart; }
    const FatLayout& Layout() const { return m_layout; }
    const VolumeGeometry& Geometry() const { return m_geometry; }
    // The boot record, BytesPerSector() bytes, only when HasVolume().
    const std::uint8_t* Boot() const { return m_boot.data(); }
    // The bytes a volume that starts at `start` may take: the partition that
    // begins there, else the rest of the disk.
    std::uint64_t RoomAt(std::int64_t start) const;

    ClusterFile Owner(std::uint32_t cluster);
    // A folder's cluster, by the owners or, without them, the root's chain.
    bool IsFolder(std::uint32_t cluster);

    // FAT1's entry of `cluster` as stored (FAT32's top bits included).
    bool ReadFatEntry(std::uint32_t cluster, std::uint32_t& value);
    // The cluster after `cluster` in its chain by FAT1. An exFAT file without
    // a FAT chain (`contiguous`) goes on with the next cluster.
    bool NextCluster(std::uint32_t cluster, bool contiguous, std::uint32_t& next);
    // The `length` bytes of a chain from `first`.
    bool ReadClusters(std::uint32_t first, std::uint64_t length, bool contiguous, std::vector<std::uint8_t>& bytes);

    // Not valid but on FAT32, or when FAT1 cannot be read whole.
    const FatCensus& Census();
    // The root folder's clusters, for FAT32 and exFAT, in chain order.
    const std::vector<std::uint32_t>& RootClusters();
    // exFAT: the clusters the allocation bitmap marks as used.
    bool AllocatedClusters(std::uint64_t& count);
    // exFAT: the volume's up-case table; `loaded` false when it is not found
    // or cannot be read, and then the table maps every unit to itself.
    const CUpCaseTable& UpCase(bool& loaded);

private:
    struct SystemEntry {
        bool found = false;
        std::uint32_t firstCluster = 0;
        std::uint64_t length = 0;
    };
    void FindSystemEntries();

    CSectorReader& m_reader;
    std::uint32_t m_bytesPerSector = 0;
    std::int64_t m_diskSize = 0;
    const PartitionTable& m_table;
    IClusterOwners* m_owners;
    bool m_hasVolume = false;
    std::int64_t m_volumeStart = 0;
    FatLayout m_layout;
    VolumeGeometry m_geometry;
    std::vector<std::uint8_t> m_boot;

    bool m_censusTaken = false;
    FatCensus m_census;
    bool m_rootFollowed = false;
    std::vector<std::uint32_t> m_rootClusters;
    bool m_systemLooked = false;
    SystemEntry m_bitmap;
    SystemEntry m_upCase;
    bool m_bitmapCounted = false;
    bool m_bitmapReadable = false;
    std::uint64_t m_allocated = 0;
    bool m_upCaseTried = false;
    bool m_upCaseLoaded = false;
    CUpCaseTable m_upCaseTable;
};
