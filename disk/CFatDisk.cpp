#include "CFatDisk.h"

#include <cstring>
#include <limits>

#include "BootRecord.h"
#include "partitions/MbrReader.h"
#include "platform/devices/DeviceCallWait.h"

namespace {

constexpr std::uint8_t kProtectiveType = 0xEE;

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
            const MbrEntry first = ReadMbrEntry(sector, 0);
            gpt = first.type == kProtectiveType;
            if (!gpt)
                m_volumeStart = static_cast<std::int64_t>(std::uint64_t{first.firstLba} * m_bytesPerSector);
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

bool CFatDisk::GetLayout(FatLayout& layout) const
{
    if (!m_valid || !m_bootCopy) {
        layout.valid = false;
        return false;
    }
    return ComputeFatLayout(m_bootCopy.get(), m_exFat, m_bytesPerSector, m_volumeStart, layout);
}

VolumeFacts CFatDisk::GetVolumeFacts() const
{
    VolumeFacts facts;
    if (!GetDriveInfo(facts.drive))
        facts.drive = DriveInfo{};
    if (!GetVolumeStart(facts.start))
        facts.start = VolumeStart{};
    if (!GetLayout(facts.layout))
        facts.layout = FatLayout{};
    return facts;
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
    // Another medium in the drive since the probe: its bytes would not match
    // the layout on screen, so the read fails as one past the end does.
    const DeviceHandle handle = OpenSameMedium();
    if (handle == INVALID_HANDLE_VALUE)
        return false;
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
    // Calls that run on this thread are never given up: a destination
    // aligned for unbuffered reads is read into straight, without a copy.
    if (CInlineDeviceCalls::InForce() && reinterpret_cast<std::uintptr_t>(destination) % CRawDisk::kSpanAlignment == 0)
        return ReadSpanAt(offset, length, std::shared_ptr<std::uint8_t>(std::shared_ptr<void>(), destination)) ==
               SpanRead::Read;
    // A block that no read holds but this call: a read that the wait gave
    // up on may still write into its block after the caller has moved on.
    if (!m_spanBlock || m_spanBlock.use_count() != 1 || m_spanBlockSize < length) {
        m_spanBlock = CRawDisk::AllocateSpan(length);
        m_spanBlockSize = length;
    }
    const std::shared_ptr<std::uint8_t> block = m_spanBlock;
    if (ReadSpanAt(offset, length, block) != SpanRead::Read)
        return false;
    std::memcpy(destination, block.get(), length);
    return true;
}
