// Every destination on the medium being read, refused with a reason: the
// same loop device, a partition of it, the image file itself (by another
// name too), and a file system mounted from that image through a loop
// device; and places elsewhere, taken. The loop devices and mounts need
// root; without it those rows skip.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>

#include "recover/SafeDestination.h"
#include "tests/support/ImageTools.h"
#include "tests/support/SkipOrFail.h"

namespace {

using imagetools::Run;

// disk.img: a master boot record, a partition for FAT and an ext2 one that is
// mounted from the image's loop device; whole.img: ext2 without partition
// table, mounted from a loop device of its own.
class Media {
public:
    // Each stage returns early on failure, leaving m_devicesMade false, while what was already set
    // up is recorded for the destructor to undo.
    Media()
    {
        m_paths["{disk}"] = m_dir.File("disk.img");
        m_paths["{whole}"] = m_dir.File("whole.img");
        m_paths["{elsewhere}"] = m_dir.File("elsewhere/out");
        m_paths["{link}"] = m_dir.File("link.img");
        m_paths["{hardlink}"] = m_dir.File("hard.img");
        ::mkdir(m_dir.File("elsewhere").c_str(), 0755);
        const std::string disk = m_paths["{disk}"];
        // The chain stops at the first failure, and the hard link needs the disk file to exist.
        // The first partition takes 8192 sectors from 2048, so the second starts at 10240 and runs
        // to the end of the image.
        m_imagesMade = Run({"truncate", "-s", "16M", disk}) &&
                       imagetools::RunScript("printf 'label: dos\\nstart=2048, size=8192, type=6\\nstart=10240, type=83\\n' "
                                             "| sfdisk -q '" + disk + "'") &&
                       Run({"truncate", "-s", "8M", m_paths["{whole}"]}) &&
                       Run({"mkfs.ext2", "-q", "-F", m_paths["{whole}"]}) &&
                       ::symlink(disk.c_str(), m_paths["{link}"].c_str()) == 0 &&
                       ::link(disk.c_str(), m_paths["{hardlink}"].c_str()) == 0;
        // Without root the images and links are still usable, which is enough for the cases that
        // need no devices.
        if (!m_imagesMade || ::geteuid() != 0)
            return;
        std::string device;
        if (!Run({"losetup", "--find", "--show", "--partscan", disk}, &device))
            return;
        // losetup prints the device name with a newline, which is cut off. Keeping the name at
        // once lets the destructor detach the device even if a later step fails.
        m_disk = device.substr(0, device.find('\n'));
        // The result is not checked here; if the second partition's node is absent, the mkfs.ext2
        // that follows fails.
        Run({"partx", "--add", m_disk});
        if (!Run({"mkfs.ext2", "-q", m_disk + "p2"}) || !Mount(m_disk + "p2", "part"))
            return;
        if (!Run({"losetup", "--find", "--show", m_paths["{whole}"]}, &device))
            return;
        m_whole = device.substr(0, device.find('\n'));
        if (!Mount(m_whole, "wholemnt"))
            return;
        // These keys are entered only once both mounts stand, so until then Path gives an empty
        // string for them.
        m_paths["{diskdevice}"] = m_disk;
        m_paths["{wholedevice}"] = m_whole;
        m_paths["{inpartition}"] = m_dir.File("part/out");
        // Nothing creates "out/deeper", so the check is given a destination whose last folders do
        // not exist yet.
        m_paths["{inwhole}"] = m_dir.File("wholemnt/out/deeper");
        m_devicesMade = true;
    }
    ~Media()
    {
        // File systems are unmounted, last one first, before the loop devices are detached, since
        // a mounted device is still in use.
        for (auto it = m_mounts.rbegin(); it != m_mounts.rend(); ++it)
            Run({"umount", *it});
        if (!m_disk.empty()) {
            Run({"partx", "--delete", m_disk});
            Run({"losetup", "--detach", m_disk});
        }
        // This image has no partition table, so there are no partitions to delete first.
        if (!m_whole.empty())
            Run({"losetup", "--detach", m_whole});
    }
    Media(const Media&) = delete;
    Media& operator=(const Media&) = delete;

    bool ImagesMade() const { return m_imagesMade; }
    bool DevicesMade() const { return m_devicesMade; }
    std::string Path(const std::string& key) const
    {
        // An unknown key gives an empty path.
        const auto it = m_paths.find(key);
        return it == m_paths.end() ? std::string() : it->second;
    }

private:
    bool Mount(const std::string& device, const std::string& name)
    {
        const std::string point = m_dir.File(name);
        ::mkdir(point.c_str(), 0755);
        if (!Run({"mount", device, point}))
            return false;
        // Recorded only after the mount succeeded, so the destructor unmounts nothing that was
        // never mounted.
        m_mounts.push_back(point);
        return true;
    }

    // Declared first and so destroyed last, after the destructor's body has unmounted the folders
    // inside it.
    imagetools::TempDir m_dir;
    // Maps the placeholders used in the case table to paths known only at run time, such as the
    // loop device's name.
    std::map<std::string, std::string> m_paths;
    std::vector<std::string> m_mounts;
    std::string m_disk;
    std::string m_whole;
    bool m_imagesMade = false;
    bool m_devicesMade = false;
};

struct DestinationCase {
    const char* name;
    const char* drive;        // the medium being read
    const char* destination;  // where the files would go
    bool refused;
    bool devices;             // needs the loop devices and mounts
};

// The answer depends on the pair, not on the destination alone: {inwhole} is refused when reading
// {whole} or {wholedevice}, but taken when reading {disk} or {diskdevice}.
const DestinationCase kCases[] = {
    {"TheSameLoopDevice", "{wholedevice}", "{inwhole}", true, true},
    {"APartitionOfTheDrive", "{diskdevice}", "{inpartition}", true, true},
    {"TheImageItself", "{disk}", "{disk}", true, false},
    {"TheImageThroughASymbolicLink", "{disk}", "{link}", true, false},
    {"TheImageThroughAHardLink", "{disk}", "{hardlink}", true, false},
    {"AFileSystemMountedFromAPartitionOfTheImage", "{disk}", "{inpartition}", true, true},
    {"AFileSystemMountedFromTheImage", "{whole}", "{inwhole}", true, true},
    {"ElsewhereFromTheDevice", "{diskdevice}", "{elsewhere}", false, true},
    {"ElsewhereFromTheImage", "{disk}", "{elsewhere}", false, false},
    {"AnotherDevicesFileSystem", "{diskdevice}", "{inwhole}", false, true},
    {"AnotherImagesFileSystem", "{disk}", "{inwhole}", false, true},
};

class RefusedDestination : public testing::TestWithParam<DestinationCase> {
protected:
    // One Media serves the whole suite, so the images, loop devices and mounts are made once and
    // the cases only read its paths.
    static void SetUpTestSuite() { s_media = new Media; }
    static void TearDownTestSuite()
    {
        // The delete runs the destructor that unmounts and detaches; leaving the object to the end
        // of the process would leave the mounts behind.
        delete s_media;
        s_media = nullptr;
    }
    static Media* s_media;
};

Media* RefusedDestination::s_media = nullptr;

TEST_P(RefusedDestination, AsTheMediumAllows)
{
    const DestinationCase& c = GetParam();
    // Tools come first, because Media cannot make its images without them and the assertion below
    // would then fail.
    if (!imagetools::HaveTools({"mkfs.ext2", "sfdisk", "truncate", "losetup", "partx", "mount"}))
        SKIP_OR_FAIL() << "e2fsprogs, fdisk, util-linux and mount are needed";
    ASSERT_TRUE(s_media->ImagesMade()) << imagetools::LastFailure();
    // Tested before DevicesMade, which is false for every user but root and would otherwise be
    // reported as a failed setup.
    if (c.devices && ::geteuid() != 0)
        GTEST_SKIP() << "loop devices and mounts need root";
    if (c.devices && !s_media->DevicesMade())
        SKIP_OR_FAIL() << "the loop devices or mounts could not be set up: " << imagetools::LastFailure();
    const std::string drive = s_media->Path(c.drive);
    const std::string destination = s_media->Path(c.destination);
    std::string why;
    // CheckDestination returns true for a destination it takes, hence the negation of `refused`.
    EXPECT_EQ(CheckDestination(destination, drive, why), !c.refused) << destination << " from " << drive << ": " << why;
    if (c.refused) {
        EXPECT_FALSE(why.empty()) << "a refusal says why";
    }
}

// The case name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Destinations, RefusedDestination, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DestinationCase>& info) { return std::string(info.param.name); });

}  // namespace
