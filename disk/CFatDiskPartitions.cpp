// CFatDisk's partitions: the default volume of a GUID partition table, the
// table for the partition window, and a volume chosen from it.
#include <cstdint>

#include "CFatDisk.h"
#include "BootRecord.h"
#include "CRawDiskSource.h"
#include "partitions/GptReader.h"
#include "partitions/PartitionTableReader.h"

void CFatDisk::FindGptVolume(DeviceHandle handle)
{
    // Only the table in use is wanted here; the window's reading checks the
    // backup as well.
    CRawDiskSource source(m_rawDisk, handle, m_bytesPerSector, m_diskSize);
    PartitionTable table;
    ReadGptTable(source, table, false);
    // The first entry in array order with a boot record there; a Microsoft
    // reserved partition before the data is passed over. None: no volume.
    for (const PartitionRow& row : table.rows) {
        if (ReadBootRecord(handle, row.start)) {
            m_volumeStart = row.start;
            return;
        }
    }
}

DeviceHandle CFatDisk::OpenSameMedium()
{
    if (!m_valid)
        return INVALID_HANDLE_VALUE;
    std::uint64_t mediumId = 0;
    const DeviceHandle handle = m_rawDisk.Open(m_driveName, &mediumId);
    if (handle != INVALID_HANDLE_VALUE && mediumId != m_mediumId) {
        m_rawDisk.Close(handle);
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

bool CFatDisk::GetPartitions(DrivePartitions& partitions)
{
    partitions = DrivePartitions{};
    const DeviceHandle handle = OpenSameMedium();
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    CRawDiskSource source(m_rawDisk, handle, m_bytesPerSector, m_diskSize);
    ReadPartitionTable(source, partitions.table);
    for (const PartitionRow& row : partitions.table.rows) {
        // The same test and layout as a volume bound there would get.
        FatType fileSystem = 0;
        const std::uint8_t* sector = nullptr;
        if (ReadSector(handle, row.start, sector)) {
            bool exFat = false;
            FatLayout layout;
            if (IsVolumeBootSector(sector, m_bytesPerSector, exFat) &&
                ComputeFatLayout(sector, exFat, m_bytesPerSector, row.start, layout))
                fileSystem = layout.fatType;
        }
        partitions.fileSystems.push_back(fileSystem);
        if (partitions.shownRow < 0 && row.start == m_volumeStart)
            partitions.shownRow = static_cast<int>(partitions.fileSystems.size()) - 1;
    }
    const bool answered = !m_rawDisk.WasGivenUp(handle);
    m_rawDisk.Close(handle);
    partitions.valid = answered;
    return answered;
}

bool CFatDisk::BindVolumeAt(std::int64_t start)
{
    if (!m_valid || start < 0 || start % m_bytesPerSector != 0)
        return false;
    const DeviceHandle handle = OpenSameMedium();
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    m_bootCopy.reset();
    m_exFat = false;
    m_volumeStart = start;
    ReadBootRecord(handle, start);
    m_rawDisk.Close(handle);
    return true;
}
