// Cards that real drivers wrote, through a loop device over a fresh mkfs
// image, as a camera or a PC writes a card: the kernel's own vfat and exfat
// drivers, and exfat-fuse, the user-space exFAT driver, which runs wherever
// FUSE does. The check finds no warning and no error on them. Root only; the
// kernel's cases need a kernel that has the driver.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "CheckedImage.h"
#include "tests/support/ExFatImages.h"
#include "tests/support/ImageTools.h"
#include "tests/support/SkipOrFail.h"

namespace {

using imagetools::TempDir;

struct DriverCase {
    const char* name;
    const char* type;  // mount's file system type; "exfat-fuse" for the FUSE driver
    std::vector<std::string> mkfs;  // the command, the image path and size appended
    std::string kibibytes;
};
void PrintTo(const DriverCase& c, std::ostream* out)
{
    *out << c.name;
}

const DriverCase kDriverCases[] = {
    {"VfatFat12", "vfat", {"mkfs.fat", "-C", "--invariant", "-i", "4d6f7276", "-F", "12"}, "4096"},
    {"VfatFat16", "vfat", {"mkfs.fat", "-C", "--invariant", "-i", "4d6f7276", "-F", "16", "-s", "4"}, "32768"},
    {"VfatFat32", "vfat", {"mkfs.fat", "-C", "--invariant", "-i", "4d6f7276", "-F", "32", "-s", "1"}, "40960"},
    {"ExFat", "exfat", {}, "16384"},
    {"ExFatFuse", "exfat-fuse", {}, "16384"},
};

// What a user does to a card: folders in folders, long and Japanese names,
// a file over many clusters, files deleted between others, one grown and
// one truncated after it was written.
constexpr const char* kUse =
    "cd \"$1\"\n"
    "mkdir -p DCIM/100CANON/深い 'Long folder name' EMPTY\n"
    "seq 1 20000 >DCIM/100CANON/IMG_0001.JPG\n"
    "for i in 1 2 3 4 5 6 7 8; do seq 1 $((i * 300)) >DCIM/100CANON/IMG_000$i.CR2; done\n"
    "printf 'nihongo' >DCIM/100CANON/深い/日本語のファイル.txt\n"
    "printf 'long' >'Long folder name/A file with a long name.txt'\n"
    "rm DCIM/100CANON/IMG_0003.CR2 DCIM/100CANON/IMG_0005.CR2\n"
    "seq 1 5000 >>DCIM/100CANON/IMG_0002.CR2\n"
    "truncate -s 10 DCIM/100CANON/IMG_0008.CR2\n"
    ": >empty.txt\n"
    "sync\n";

class DriverWrittenCard : public testing::TestWithParam<DriverCase> {};

TEST_P(DriverWrittenCard, HasNoWarningAndNoError)
{
    const DriverCase& c = GetParam();
    if (::geteuid() != 0)
        SKIP_OR_FAIL() << "loop devices and mounts need root";
    const bool fuse = std::string(c.type) == "exfat-fuse";
    const bool exfat = fuse || std::string(c.type) == "exfat";
    if (exfat ? !exfatimages::HaveTools() : !imagetools::HaveTools({"mkfs.fat", "losetup", "mount"}))
        SKIP_OR_FAIL() << "mkfs.fat, mkfs.exfat or util-linux is not installed";
    if (fuse && !imagetools::HaveTools({"mount.exfat-fuse", "losetup"}))
        SKIP_OR_FAIL() << "exfat-fuse is not installed";
    // No script can give a container's kernel a driver it lacks: that is a
    // limit of the machine, reported as such, not a fixture that failed.
    if (!fuse && imagetools::ReadText("/proc/filesystems").find(std::string("\t") + c.type + "\n") == std::string::npos &&
        !imagetools::Run({"modprobe", c.type}))
        GTEST_SKIP() << "the kernel has no " << c.type << " driver (not in /proc/filesystems, and modprobe failed)";
    const TempDir dir;
    const std::string image = dir.File("card.img");
    if (exfat) {
        ASSERT_TRUE(exfatimages::MakeSuperfloppy(image, std::stoi(c.kibibytes) / 1024, "4K")) << imagetools::LastFailure();
    } else {
        std::vector<std::string> mkfs = c.mkfs;
        mkfs.insert(mkfs.end(), {image, c.kibibytes});
        ASSERT_TRUE(imagetools::Run(mkfs)) << imagetools::LastFailure();
    }
    const std::string mountPoint = dir.File("mnt");
    ASSERT_TRUE(imagetools::Run({"mkdir", "-p", mountPoint}));
    std::string device;
    if (fuse) {
        // exfat-fuse wants a block device.
        ASSERT_TRUE(imagetools::Run({"losetup", "--find", "--show", image}, &device)) << imagetools::LastFailure();
        while (!device.empty() && (device.back() == '\n' || device.back() == ' '))
            device.pop_back();
        const bool mounted = imagetools::Run({"mount.exfat-fuse", device, mountPoint});
        if (!mounted)
            imagetools::Run({"losetup", "--detach", device});
        ASSERT_TRUE(mounted) << imagetools::LastFailure();
    } else {
        // Mounted through a loop device of mount's own, which it detaches on
        // unmounting.
        const std::string options = exfat ? "loop,iocharset=utf8" : "loop,utf8,shortname=mixed";
        ASSERT_TRUE(imagetools::Run({"mount", "-t", c.type, "-o", options, image, mountPoint}))
            << imagetools::LastFailure();
    }
    const bool used = imagetools::Run({"sh", "-ec", kUse, "sh", mountPoint});
    const std::string failure = imagetools::LastFailure();
    const bool unmounted = imagetools::Run({"umount", mountPoint});
    const std::string unmountFailure = imagetools::LastFailure();
    if (!device.empty())
        imagetools::Run({"losetup", "--detach", device});
    ASSERT_TRUE(unmounted) << unmountFailure;
    ASSERT_TRUE(used) << failure;

    EXPECT_TRUE(imagetools::Run({exfat ? "fsck.exfat" : "fsck.fat", "-n", image})) << imagetools::LastFailure();
    const CheckedImage checked = CheckImage(image);
    ASSERT_TRUE(checked.probed);
    EXPECT_TRUE(checked.done && checked.complete);
    EXPECT_EQ(ListFault(checked), "");
    const std::vector<CheckFinding> above = WarningsAndErrors(checked.findings);
    EXPECT_TRUE(above.empty()) << Dump(above);
}

INSTANTIATE_TEST_SUITE_P(Drivers, DriverWrittenCard, testing::ValuesIn(kDriverCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
