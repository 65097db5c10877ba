#pragma once

#include <cstdint>
#include <memory>

#include "MediaClass.h"
#include "platform/CString.h"
#include "platform/DeviceLayer.h"

// The only part of the system that talks to a storage device. The caller
// holds the handle that Open gives from Open to Close; the object owns only
// the buffer of the last sector read. Each operation runs on the device
// worker (platform/DeviceWorker.h) while the caller waits; an operation that
// the wait gave up on reports failure, as the device would have.
class CRawDisk {
public:
    // `mediumId`, when given, receives the identity of the medium in the
    // drive at this open (0 when the system does not tell).
    DeviceHandle Open(const CString& driveName, std::uint64_t* mediumId = nullptr);
    bool Close(DeviceHandle handle);

    std::uint32_t GetBytesPerSector(DeviceHandle handle);
    std::int64_t GetDiskSize(DeviceHandle handle);
    MediaClass GetMediaClass(DeviceHandle handle);

    // On success points `sector` at exactly one sector, valid until the next
    // ReadSector on this object. On failure `sector` is not written.
    bool ReadSector(DeviceHandle handle, std::int64_t offset, const std::uint8_t*& sector);
    // Reads `count` sectors of `bytesPerSector` bytes from `offset` in one
    // device call, into `destination`. True only when the device gave all
    // of them, at the sector size it reports now; otherwise `destination`
    // is not written. The last sector buffer is left as it was.
    bool ReadSectors(DeviceHandle handle, std::int64_t offset, std::uint32_t count, std::uint32_t bytesPerSector,
                     std::uint8_t* destination);
    // The size of the block that the last ReadSector allocated, which is the
    // sector size that read queried; 0 before any read.
    std::uint32_t GetBufferSize() const { return m_bufferSize; }
    // True when a call on this handle was given up since it was opened: the
    // drive did not answer in time.
    bool WasGivenUp(DeviceHandle handle) const;

private:
    // Shared with the read that fills it, which may outlive a wait that gave
    // up on it.
    std::shared_ptr<std::uint8_t> m_buffer;
    std::uint32_t m_bufferSize = 0;
};
