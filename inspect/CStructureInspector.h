#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ClusterOwners.h"
#include "StructureView.h"
#include "disk/VolumeFacts.h"
#include "disk/partitions/PartitionTable.h"
#include "files/CWalkSource.h"

class CRowBuilder;
class CSectorReader;
class CVolumeContext;
struct GptHeaderPlace;

// The structure engine: what every byte of a sector means. It decides from
// the sector's address what the sector is (a master, protective or extended
// boot record, a GPT header or entry sector, a FAT or exFAT boot sector or
// its copy, FSInfo, a FAT sector, a directory sector or a sector of a
// file's data) and gives one row per field. It reads what else it needs
// (the sectors around, FAT1, the GPT entry array, exFAT's bitmap and
// up-case table) through `source`, and never anything outside the drive.
// One object serves one volume: what it works out once (FAT1's free count,
// the up-case table) it keeps until it goes.
//
//     CStructureInspector inspector(source, disk.GetVolumeFacts(), partitions.table, &owners);
//     const StructureView view = inspector.Inspect(address, sector, showAsDirectory);
class CStructureInspector {
public:
    // `source`, `table` and `owners` (which may be null) must outlive the
    // inspector; `table` is the drive's partition table as read, or one
    // whose `valid` is false when it was not read.
    CStructureInspector(CWalkSource& source, const VolumeFacts& facts, const PartitionTable& table,
                        IClusterOwners* owners);
    ~CStructureInspector();
    CStructureInspector(const CStructureInspector&) = delete;
    CStructureInspector& operator=(const CStructureInspector&) = delete;

    // The rows of the sector that holds byte `address`, whose bytes (a
    // sector of the drive's size) are `sector`. `showAsDirectory` reads a
    // sector of the data area as directory entries whatever the owners say,
    // as the page's directory interpretation does.
    StructureView Inspect(std::int64_t address, const std::uint8_t* sector, bool showAsDirectory);

private:
    struct ExtendedRecord {
        std::uint64_t lba = 0;
        std::uint64_t extendedLba = 0;
        int number = 0;
    };
    void FindPartitionStructures();
    bool InspectPartitionStructure(std::uint64_t lba, CRowBuilder& rows, StructureView& view);
    bool InspectVolume(std::int64_t sectorAddress, bool showAsDirectory, CRowBuilder& rows, StructureView& view);
    bool InspectOtherVolume(std::uint64_t lba, CRowBuilder& rows, StructureView& view);
    void InspectData(std::uint32_t cluster, CRowBuilder& rows);

    std::unique_ptr<CSectorReader> m_reader;
    std::unique_ptr<CVolumeContext> m_context;
    bool m_partitionsFound = false;
    bool m_sector0IsTable = false;
    bool m_protective = false;
    std::vector<ExtendedRecord> m_extended;
    std::unique_ptr<GptHeaderPlace> m_primary;
    std::unique_ptr<GptHeaderPlace> m_backup;
};
