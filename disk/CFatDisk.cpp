#include "CFatDisk.h"

#include <cstring>

#include "ExFatBootSector.h"
#include "LittleEndian.h"

namespace {

constexpr std::uint8_t kJumpShort = 0xEB;
constexpr std::uint16_t kSignature = 0xAA55;
constexpr std::size_t kFirstPartitionLba = 454;  // entry at 446, its start sector at +8
constexpr std::size_t kReservedSectors = 14;
// The probe reads fixed offsets up to byte 457, the FAT layout up to 47 and
// the exFAT test and layout up to 511: a sector smaller than this holds
// neither a master boot record nor a boot record, and is never read beyond
// its end.
constexpr std::uint32_t kSmallestRecordSector = 512;

bool HasSignature(const std::uint8_t* sector, std::uint32_t size)
{
    return size >= kSmallestRecordSector && ReadLe16(sector + size - 2) == kSignature;
}

bool IsMasterBootRecord(const std::uint8_t* sector, std::uint32_t size)
{
    return HasSignature(sector, size) && sector[0] != kJumpShort;
}

bool IsBootRecord(const std::uint8_t* sector, std::uint32_t size)
{
    return HasSignature(sector, size) && ReadLe16(sector + kReservedSectors) != 0 && sector[0] == kJumpShort;
}

}  // namespace

void CFatDisk::Reset()
{
    m_volumeStart = 0;
    m_valid = false;
    m_bootCopy.reset();
    m_exFat = false;
}

bool CFatDisk::ReadSector(DeviceHandle handle, std::int64_t offset, const std::uint8_t*& sector)
{
    // The sector must have the size this probe learnt; a medium changed in
    // between would otherwise make the tests below read past the buffer.
    return m_rawDisk.ReadSector(handle, offset, sector) && m_rawDisk.GetBufferSize() == m_bytesPerSector;
}

bool CFatDisk::Probe(const CString& driveName)
{
    Reset();
    std::uint64_t mediumId = 0;
    const DeviceHandle handle = m_rawDisk.Open(driveName, &mediumId);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const std::uint32_t bytesPerSector = m_rawDisk.GetBytesPerSector(handle);
    if (bytesPerSector == 0) {
        m_rawDisk.Close(handle);
        return false;
    }
    m_bytesPerSector = bytesPerSector;
    m_diskSize = m_rawDisk.GetDiskSize(handle);
    m_mediaClass = m_rawDisk.GetMediaClass(handle);
    m_driveName = driveName;
    m_mediumId = mediumId;
    m_valid = true;

    const std::uint8_t* sector = nullptr;
    if (ReadSector(handle, 0, sector)) {
        if (IsMasterBootRecord(sector, m_bytesPerSector))
            m_volumeStart = static_cast<std::int64_t>(static_cast<std::uint64_t>(ReadLe32(sector + kFirstPartitionLba)) * m_bytesPerSector);
        // The exFAT test runs only on what the FAT test refuses, so every
        // sector that the FAT test takes stays a FAT boot record.
        if (ReadSector(handle, m_volumeStart, sector)) {
            const bool fat = IsBootRecord(sector, m_bytesPerSector);
            m_exFat = !fat && IsExFatBootSector(sector, m_bytesPerSector);
            if (fat || m_exFat) {
                m_bootCopy.reset(new std::uint8_t[m_bytesPerSector]);
                std::memcpy(m_bootCopy.get(), sector, m_bytesPerSector);
            }
        }
    }
    // A drive that stopped answering within the probe is left out, as one
    // that does not open is.
    const bool answered = !m_rawDisk.WasGivenUp(handle);
    m_rawDisk.Close(handle);
    if (!answered)
        Reset();
    return m_valid;
}

bool CFatDisk::GetDriveInfo(DriveInfo& info) const
{
    if (!m_valid)
        return false;
    info.valid = true;
    info.mediaClass = m_mediaClass;
    info.diskSize = m_diskSize;
    info.bytesPerSector = m_bytesPerSector;
    info.driveName = m_driveName;
    return true;
}

bool CFatDisk::GetVolumeStart(VolumeStart& start) const
{
    if (!m_valid) {
        start.valid = false;
        return false;
    }
    start.offset = m_volumeStart;
    start.valid = true;
    return true;
}

CString CFatDisk::GetMediaTypeText() const
{
    if (!m_valid)
        return "Unknown";
    switch (m_mediaClass) {
    case kMediaClassUnknown:
        return "Unknown";
    case kMediaClassRemovable:
        return "RemovableMedia";
    case kMediaClassFixed:
        return "FixedMedia";
    default:
        return "Floppy";
    }
}

bool CFatDisk::ReadSectorAt(std::int64_t offset, std::uint8_t* destination)
{
    if (!m_valid)
        return false;
    std::uint64_t mediumId = 0;
    const DeviceHandle handle = m_rawDisk.Open(m_driveName, &mediumId);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    // Another medium in the drive since the probe: its bytes would not match
    // the layout on screen, so the read fails as one past the end does.
    if (mediumId != m_mediumId) {
        m_rawDisk.Close(handle);
        return false;
    }
    const std::uint8_t* sector = nullptr;
    const bool read = ReadSector(handle, offset, sector);
    if (read)
        std::memcpy(destination, sector, m_bytesPerSector);
    m_rawDisk.Close(handle);
    return read;
}

bool CFatDisk::ReadSectorsAt(std::int64_t offset, std::uint32_t count, std::uint8_t* destination)
{
    if (!m_valid || count == 0)
        return false;
    std::uint64_t mediumId = 0;
    const DeviceHandle handle = m_rawDisk.Open(m_driveName, &mediumId);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const bool read =
        mediumId == m_mediumId && m_rawDisk.ReadSectors(handle, offset, count, m_bytesPerSector, destination);
    m_rawDisk.Close(handle);
    return read;
}
