#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MediaClass.h"
#include "platform/text/CString.h"
#include "platform/devices/DeviceLayer.h"
#include "platform/devices/DeviceWorker.h"
#include "platform/devices/DriveCatalogue.h"

// How a span read that opened the drive itself ended (CRawDisk::StartSpanRead).
enum class SpanReadEnd {
    Read,       // every byte asked for is in the destination
    Failed,     // the drive answered with an error or a short read
    NotOpened,  // the drive did not open
    Held,       // another program held the drive's lock all the while the read waited for it
    GivenUp,    // the wait gave up on the call, or it was refused
};

struct SpanReadResult {
    SpanReadEnd end = SpanReadEnd::GivenUp;
    std::uint64_t mediumId = 0;  // of the medium that was opened
};

// A span read on its way (CRawDisk::StartSpanRead).
class CStartedSpanRead {
private:
    friend class CRawDisk;
    struct Result {
        bool opened = false;
        bool locked = false;
        bool read = false;
        std::uint64_t mediumId = 0;
    };
    CStartedDeviceCall m_call;
    std::shared_ptr<Result> m_result;
};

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

    // The major version of the running system, asked on the device worker
    // as every other question of the device layer is; 0 when the call was
    // given up.
    static unsigned GetSystemVersionMajor();
    // Makes each file a drive of its own through the installed catalogue,
    // on the device worker, since opening a file on a stalled medium can
    // hang as a drive can. Nothing, as if no file were named, when no
    // catalogue is installed or the call was given up.
    static std::vector<RegisteredFile> AddImageFiles(const std::vector<std::string>& paths);
    // The file behind a drive name (a block device's node, an image file),
    // asked on the device worker like every other call of the layer; for
    // keeping saved files off the medium being read. False when unknown.
    static bool GetDrivePath(const CString& driveName, std::string& path);

    std::uint32_t GetBytesPerSector(DeviceHandle handle);
    std::int64_t GetDiskSize(DeviceHandle handle);
    MediaClass GetMediaClass(DeviceHandle handle);

    // On success points `sector` at exactly one sector, valid until the next
    // ReadSector on this object. On failure `sector` is not written.
    bool ReadSector(DeviceHandle handle, std::int64_t offset, const std::uint8_t*& sector);
    // Reads `count` bytes, whole sectors, from `offset`, a multiple of the
    // sector size, into `destination`, a block aligned to 4096 bytes as
    // unbuffered reads need (AllocateSpan gives one). True when every byte
    // was read. The call holds the destination, so that a read which the wait
    // gave up on still writes into memory of its own. Leaves the buffer of
    // ReadSector as it was.
    bool ReadSectors(DeviceHandle handle, std::int64_t offset, std::uint32_t count, const std::shared_ptr<std::uint8_t>& destination);
    // Opens the drive, notes the medium in it, reads a span as ReadSectors
    // does and releases the drive again, in one call on the worker that runs
    // while the caller goes on: a search reads its next chunk while it looks
    // through the one before. FinishSpanRead waits for the call. A span read
    // holds its destination and a handle of its own, so one that nobody
    // finishes simply runs out behind the calls before it.
    static CStartedSpanRead StartSpanRead(const CString& driveName, std::int64_t offset, std::uint32_t count,
                                          const std::shared_ptr<std::uint8_t>& destination);
    // How long a span read waits for another program to let go of the
    // drive's lock before it ends as held. kLockWait unless set; a read
    // takes the wait in force when it starts.
    static constexpr std::chrono::milliseconds kLockWait{2000};
    static void SetLockWait(std::chrono::milliseconds wait);
    static SpanReadResult FinishSpanRead(CStartedSpanRead& read);
    // A block of `size` bytes aligned for ReadSectors, to kSpanAlignment.
    static std::shared_ptr<std::uint8_t> AllocateSpan(std::size_t size);
    static constexpr std::size_t kSpanAlignment = 4096;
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
