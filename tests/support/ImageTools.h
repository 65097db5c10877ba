#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Helpers for tests that make real FAT images with the system's own tools.
namespace imagetools {

// A folder of its own under the system's temporary folder, removed with
// everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Runs a program found on PATH with these arguments, without a shell, its
// output discarded unless `output` is given. True when it exited with 0.
bool Run(const std::vector<std::string>& argv, std::string* output = nullptr);
// The last Run of this thread that failed: its command line, how it ended
// and what it wrote, for a recipe's failure to name; empty when none has.
const std::string& LastFailure();
// True when every named program is on PATH.
bool HaveTools(const std::vector<std::string>& names);

// Runs `sh -ec script`, for recipes that
// pipe a partition table into sfdisk. The script is the test's own text.
bool RunScript(const std::string& script);

std::vector<std::uint8_t> ReadFile(const std::string& path);
// A text file whole; empty when it cannot be read.
std::string ReadText(const std::string& path);
void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
// Overwrites bytes of a file in place, as a hand-made patch of an image.
void PatchFile(const std::string& path, std::int64_t offset, const std::vector<std::uint8_t>& bytes);

// Attaches `image` read-only at the loop device `device` (e.g. /dev/loop3),
// as a user does who puts another card in the same drive. A device that was
// just detached can stay busy a moment while the kernel lets go of it, so a
// refusal is tried again for a few seconds. True when it is attached.
bool AttachLoopAt(const std::string& device, const std::string& image);

// An image attached read-only as a loop device for the object's lifetime.
// Attaching needs root and a kernel that allows it; Attached() says whether
// it worked, and Reason() why not.
class LoopDevice {
public:
    // A `sectorSize` other than 0 gives the device that logical sector size.
    explicit LoopDevice(const std::string& imagePath, std::uint32_t sectorSize = 0);
    ~LoopDevice();
    LoopDevice(const LoopDevice&) = delete;
    LoopDevice& operator=(const LoopDevice&) = delete;
    bool Attached() const { return !m_device.empty(); }
    const std::string& Reason() const { return m_reason; }
    const std::string& Device() const { return m_device; }  // e.g. /dev/loop3
    std::string Name() const;                                 // e.g. loop3

private:
    std::string m_device;
    std::string m_reason;
};

}  // namespace imagetools
