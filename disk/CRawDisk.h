#pragma once

#include <cstdint>
#include <memory>

#include "MediaClass.h"
#include "platform/CString.h"
#include "platform/DeviceLayer.h"

// The only part of the system that talks to a storage device. The caller
// holds the handle that Open gives from Open to Close; the object owns only
// the buffer of the last sector read.
class CRawDisk {
public:
    DeviceHandle Open(const CString& driveName);
    bool Close(DeviceHandle handle);

    std::uint32_t GetBytesPerSector(DeviceHandle handle);
    std::int64_t GetDiskSize(DeviceHandle handle);
    MediaClass GetMediaClass(DeviceHandle handle);

    // On success points `sector` at exactly one sector, valid until the next
    // ReadSector on this object. On failure `sector` is not written.
    bool ReadSector(DeviceHandle handle, std::int64_t offset, const std::uint8_t*& sector);
    // The size of the block that the last ReadSector allocated, which is the
    // sector size that read queried; 0 before any read.
    std::uint32_t GetBufferSize() const { return m_bufferSize; }

private:
    struct AlignedFree {
        void operator()(std::uint8_t* block) const;
    };

    std::unique_ptr<std::uint8_t[], AlignedFree> m_buffer;
    std::uint32_t m_bufferSize = 0;
};
