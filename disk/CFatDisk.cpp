#include "CFatDisk.h"

#include <cstring>
#include <limits>

#include "ExFatBootSector.h"
#include "LittleEndian.h"
#include "platform/devices/DeviceCallWait.h"

namespace {

constexpr std::uint8_t kJumpShort = 0xEB;
constexpr std::uint16_t kSignature = 0xAA55;
constexpr std::size_t kFirstPartitionType = 450;  // entry at 446, its type at +4
constexpr std::size_t kFirstPartitionLba = 454;   // and its start sector at +8
constexpr std::uint8_t kProtectiveType = 0xEE;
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

bool CFatDisk::IsVolumeBootSector(const std::uint8_t* sector, std::uint32_t size, bool& exFat)
{
    // The exFAT test runs only on what the FAT test refuses, so every sector
    // that the FAT test takes stays a FAT boot record.
    const bool fat = IsBootRecord(sector, size);
    exFat = !fat && IsExFatBootSector(sector, size);
    return fat || exFat;
}

bool CFatDisk::ReadBootRecord(DeviceHandle handle, std::int64_t offset)
{
    const std::uint8_t* sector = nullptr;
    bool exFat = false;
    if (!ReadSector(handle, offset, sector) || !IsVolumeBootSector(sector, m_bytesPerSector, exFat))
        return false;
    m_exFat = exFat;
    m_bootCopy.reset(new std::uint8_t[m_bytesPerSector]);
    std::memcpy(m_bootCopy.get(), sector, m_bytesPerSector);
    return true;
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
        // A protective or hybrid MBR guards a GUID partition table; any other
        // master boot record gives its first entry's start, whatever its type.
        bool gpt = false;
        if (IsMasterBootRecord(sector, m_bytesPerSector)) {
            gpt = sector[kFirstPartitionType] == kProtectiveType;
            if (!gpt)
                m_volumeStart = static_cast<std::int64_t>(static_cast<std::uint64_t>(ReadLe32(sector + kFirstPartitionLba)) * m_bytesPerSector);
        }
        if (gpt)
            FindGptVolume(handle);
        else
            ReadBootRecord(handle, m_volumeStart);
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

bool CFatDisk::GetSectorSizeCheck(SectorSizeCheck& check) const
{
    check = m_valid && m_bootCopy ? CheckSectorSize(m_bootCopy.get(), m_bytesPerSector, m_exFat, m_bytesPerSector)
                                  : SectorSizeCheck{};
    return check.valid;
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

SpanRead CFatDisk::ReadSpanAt(std::int64_t offset, std::uint32_t count, const std::shared_ptr<std::uint8_t>& destination)
{
    CStartedSpanRead read = StartSpanRead(offset, count, destination);
    return FinishSpanRead(read);
}

CStartedSpanRead CFatDisk::StartSpanRead(std::int64_t offset, std::uint32_t count, const std::shared_ptr<std::uint8_t>& destination) const
{
    if (!m_valid)
        return {};
    return CRawDisk::StartSpanRead(m_driveName, offset, count, destination);
}

SpanRead CFatDisk::FinishSpanRead(CStartedSpanRead& read) const
{
    if (!m_valid)
        return SpanRead::MediumGone;
    const SpanReadResult result = CRawDisk::FinishSpanRead(read);
    // While the program closes every call fails at once: that is no verdict
    // on the drive.
    switch (result.end) {
    case SpanReadEnd::GivenUp:
        return SpanRead::GivenUp;
    case SpanReadEnd::NotOpened:
        return AreDeviceCallsGivenUp() ? SpanRead::GivenUp : SpanRead::MediumGone;
    case SpanReadEnd::Held:
        return AreDeviceCallsGivenUp() ? SpanRead::GivenUp : SpanRead::Held;
    default:
        break;
    }
    // Bytes of another medium than the one probed would not match the layout
    // on screen, whether they were read or not.
    if (result.mediumId != m_mediumId)
        return SpanRead::MediumChanged;
    if (result.end == SpanReadEnd::Failed)
        return AreDeviceCallsGivenUp() ? SpanRead::GivenUp : SpanRead::Failed;
    return SpanRead::Read;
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
    if (!m_valid || count == 0 || count > std::numeric_limits<std::uint32_t>::max() / m_bytesPerSector)
        return false;
    const std::uint32_t length = count * m_bytesPerSector;
    // A block of the call's own: a read that the wait gave up on may still
    // write into it after the caller has moved on.
    const auto block = CRawDisk::AllocateSpan(length);
    if (ReadSpanAt(offset, length, block) != SpanRead::Read)
        return false;
    std::memcpy(destination, block.get(), length);
    return true;
}
