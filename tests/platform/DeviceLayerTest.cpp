// One suite for the device layer interface, run against the test layer, the
// Linux layer on a real loop device, the image files, and the catalogue over
// a block-device layer and image files, reaching each of the two; plus the Linux layer's drive
// numbering, on a made-up /sys/block tree.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <new>

#include "platform/devices/DeviceCatalogue.h"
#include "platform/devices/DeviceLayer.h"
#include "platform/devices/ImageFileDevices.h"
#include "platform/devices/LinuxDeviceLayer.h"
#include "tests/support/CTestDeviceLayer.h"
#include "tests/support/ImageTools.h"
#include "tests/support/RealDevices.h"
#include "tests/support/SkipOrFail.h"

namespace {

using imagetools::TempDir;

// The image is 64 sectors of 512 bytes, 32768 bytes in all. The size check, the last sector read
// and the position of the drive's end are all computed from these two, so they can change without
// touching the tests.
constexpr std::uint32_t kSector = 512;
constexpr int kSectors = 64;

std::vector<std::uint8_t> PatternImage()
{
    std::vector<std::uint8_t> bytes(kSector * kSectors);
    // The sector number is added because i * 7 alone repeats every 256 bytes, which would make all
    // sectors alike and hide a read from the wrong one. With it, sector s starts with the byte s:
    // for sector 17, i is 8704, i * 7 is 60928 or 238 * 256, which leaves 0, and adding 17 gives
    // 17.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 7 + i / kSector) & 0xFF);
    return bytes;
}

// Memory on a 4096-byte boundary whatever its size, which plain new does not promise. It is owned
// through a raw pointer, so an instance stays in the scope that made it and is not copied.
struct AlignedBuffer {
    explicit AlignedBuffer(std::size_t size)
        : bytes(static_cast<std::uint8_t*>(::operator new(size, std::align_val_t{4096}))), length(size) {}
    // Memory from the aligned operator new must go back through the aligned operator delete with
    // the same alignment.
    ~AlignedBuffer() { ::operator delete(bytes, std::align_val_t{4096}); }
    std::uint8_t* bytes;
    std::size_t length;
};

// What each implementation gives the suite: a layer, the path of a drive
// holding PatternImage(), and a cleanup; and a way to put another medium,
// OtherImage(), in that drive, with whether the path then opens it (an image
// file is pinned to the file it was given, so it opens nothing instead).
struct Subject {
    // Null when the implementation can't be set up on this machine; skipReason then says why, and
    // cleanup and replaceMedium stay empty.
    CDeviceLayer* layer = nullptr;
    CString path;
    std::string skipReason;
    // Deletes whatever the factory made with new, the layer included, since the pointers here own
    // nothing themselves.
    std::function<void()> cleanup;
    // Returns whether the swap itself worked. What the path opens afterwards is told by
    // replacedOpens.
    std::function<bool()> replaceMedium;
    bool replacedOpens = true;
};

// Exactly as long as PatternImage(), so a layer can't tell the two media apart by size. The
// parentheses matter: they choose the vector constructor that takes a count and a value.
std::vector<std::uint8_t> OtherImage()
{
    return std::vector<std::uint8_t>(std::size_t{kSector} * kSectors, 0xA5);
}

using SubjectFactory = std::function<Subject(TempDir&)>;
struct Implementation {
    const char* name;
    SubjectFactory make;
    // GoogleTest finds this by argument-dependent lookup and prints the name in its messages,
    // where it would otherwise dump the struct's raw bytes.
    friend void PrintTo(const Implementation& implementation, std::ostream* out) { *out << implementation.name; }
};

Subject MakeTestLayer(TempDir& dir)
{
    const std::string image = dir.File("pattern.img");
    imagetools::WriteFile(image, PatternImage());
    auto* devices = new CTestDeviceLayer;
    devices->AddImage(5, image);
    // The number in the path has to be the one given to AddImage. The last member is left out, so
    // replacedOpens keeps its default of true.
    return {devices, "\\\\.\\PHYSICALDRIVE5", {}, [devices] { delete devices; },
            [devices] {
                devices->AddBytes(5, OtherImage());
                return true;
            }};
}

// The Linux layer over a view of /sys/block that lists only this test's loop
// device, so that its drive number never depends on the machine's disks.
Subject MakeLinuxLayer(TempDir& dir)
{
    const std::string image = dir.File("pattern.img");
    imagetools::WriteFile(image, PatternImage());
    auto* loop = new imagetools::LoopDevice(image);
    if (!loop->Attached()) {
        // Copied out before the delete, since the object that gives the reason is gone after it.
        const std::string reason = loop->Reason();
        delete loop;
        return {nullptr, {}, reason, {}, {}, true};
    }
    auto* view = new realdevices::SysBlockView;
    // The view's only entry, so it gets number 0, the one in the path returned below.
    view->Add(loop->Name());
    auto* layer = new CLinuxDeviceLayer(view->Path());
    const std::string other = dir.File("other.img");
    imagetools::WriteFile(other, OtherImage());
    // Another image attached at the same loop device, as a user re-attaches
    // one; the first detached by hand, since LoopDevice detaches only its own.
    auto replace = [loop, other] {
        // The detach has to come first to free the device for the other image, and if it fails the
        // attach is not tried.
        return imagetools::Run({"losetup", "--detach", loop->Device()}) &&
               imagetools::AttachLoopAt(loop->Device(), other);
    };
    // Deleted in the reverse order of making: the layer before the folder it was pointed at, and
    // the loop device last, once no layer is left to use it.
    return {layer, "\\\\.\\physicalDrive0", {}, [layer, view, loop] {
                delete layer;
                delete view;
                delete loop;
            },
            replace};
}

Subject MakeImageFileLayer(TempDir& dir)
{
    const std::string image = dir.File("pattern.img");
    imagetools::WriteFile(image, PatternImage());
    auto* devices = new CImageFileDevices;
    // The drive name is given out by Register, so the path below is built from its answer and not
    // from a fixed number.
    const auto registered = devices->Register({image});
    const std::string other = dir.File("other.img");
    // The other image is written under its own name and then renamed over the first. The path thus
    // leads to a different file, which is the case to test; writing into the first file would have
    // kept the same file with new contents.
    auto replace = [image, other] {
        imagetools::WriteFile(other, OtherImage());
        return std::rename(other.c_str(), image.c_str()) == 0;
    };
    return {devices, CString("\\\\.\\") + registered[0].driveName, {}, [devices] { delete devices; }, replace, false};
}
// The catalogue as the program has it: a block-device layer (here the test
// layer) and the image files behind it. The drive reached is a file or one
// of the block devices; the other holds other bytes, so that a call routed
// to the wrong layer reads wrong bytes or fails.
Subject MakeCatalogue(TempDir& dir, bool throughFile)
{
    const std::string image = dir.File("pattern.img");
    const std::string other = dir.File("other.img");
    imagetools::WriteFile(image, PatternImage());
    imagetools::WriteFile(other, std::vector<std::uint8_t>(kSector * kSectors, 0xA5));
    auto* blockDevices = new CTestDeviceLayer;
    // With throughFile, drive 5 holds the 0xA5 bytes and the registered file holds the pattern;
    // without it, the two are the other way round. The drive under test therefore holds the
    // pattern in both cases.
    blockDevices->AddImage(5, throughFile ? other : image);
    auto* files = new CImageFileDevices;
    const auto registered = files->Register({throughFile ? image : other});
    auto* catalogue = new CDeviceCatalogue(*blockDevices, *files);
    const CString path = throughFile ? CString("\\\\.\\") + registered[0].driveName : CString("\\\\.\\PHYSICALDRIVE5");
    // A third file name, because other.img already backs drive 5 when the catalogue is reached
    // through the file.
    const std::string replacement = dir.File("replacement.img");
    // Captures by copy, since the lambda runs long after this function has returned. It swaps the
    // medium only on the side under test.
    auto replace = [=] {
        if (!throughFile) {
            blockDevices->AddBytes(5, OtherImage());
            return true;
        }
        imagetools::WriteFile(replacement, OtherImage());
        return std::rename(replacement.c_str(), image.c_str()) == 0;
    };
    // The catalogue goes first, as it was built over references to the other two.
    return {catalogue, path, {}, [=] {
                delete catalogue;
                delete files;
                delete blockDevices;
            },
            replace, !throughFile};
}

Subject MakeCatalogueFile(TempDir& dir)
{
    return MakeCatalogue(dir, true);
}

Subject MakeCatalogueDrive(TempDir& dir)
{
    return MakeCatalogue(dir, false);
}

class DeviceLayerSuite : public testing::TestWithParam<Implementation> {
protected:
    // Runs before each test, so every test has its own folder, layer and medium, and one that
    // replaces the medium can't disturb the next.
    void SetUp() override
    {
        m_subject = GetParam().make(m_dir);
        // Layer() dereferences the pointer without a check, so a missing layer has to be dealt
        // with here, ahead of the test body.
        if (m_subject.layer == nullptr)
            SKIP_OR_FAIL() << m_subject.skipReason;
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp ended early. The cleanup is then an empty
        // std::function, and calling that would throw.
        if (m_subject.cleanup)
            m_subject.cleanup();
    }
    CDeviceLayer& Layer() { return *m_subject.layer; }

    // The fixture's members are destroyed after TearDown, so the layers and loop devices are gone
    // before the folder that holds their images.
    TempDir m_dir;
    Subject m_subject;
};

TEST_P(DeviceLayerSuite, ReadsTheDriveSectorBySector)
{
    const DeviceHandle handle = Layer().Open(m_subject.path);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(Layer().Lock(handle));
    DiskGeometry geometry;
    ASSERT_TRUE(Layer().GetGeometry(handle, geometry));
    EXPECT_EQ(geometry.bytesPerSector, kSector);
    std::int64_t size = 0;
    ASSERT_TRUE(Layer().GetDiskSizeEx(handle, size));
    EXPECT_EQ(size, kSector * kSectors);
    EXPECT_GE(Layer().GetVersionMajor(), 5U);

    const auto expected = PatternImage();
    AlignedBuffer buffer(kSector);
    // The first sector, its neighbour, one further in and the last, which starts at byte 32256.
    // Going through SetPosition each time shows that reads follow the position set and not merely
    // the previous read.
    for (const int sector : {0, 1, 17, kSectors - 1}) {
        ASSERT_TRUE(Layer().SetPosition(handle, std::int64_t{sector} * kSector));
        std::uint32_t read = 0;
        ASSERT_TRUE(Layer().Read(handle, buffer.bytes, kSector, read));
        ASSERT_EQ(read, kSector);
        EXPECT_TRUE(std::equal(buffer.bytes, buffer.bytes + kSector, expected.begin() + sector * kSector)) << sector;
    }
    Layer().Dismount(handle);
    Layer().Release(handle);
}

// The position just past the last byte, 32768, is a valid one to set, while a negative one is
// refused. Only the byte count of the read is checked, so a layer may report the end as a success
// or as a failure.
TEST_P(DeviceLayerSuite, ReadsNothingAtTheEnd)
{
    const DeviceHandle handle = Layer().Open(m_subject.path);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    AlignedBuffer buffer(kSector);
    ASSERT_TRUE(Layer().SetPosition(handle, std::int64_t{kSectors} * kSector));
    // Starts at 1 so that a layer which leaves the count untouched fails the check.
    std::uint32_t read = 1;
    Layer().Read(handle, buffer.bytes, kSector, read);
    EXPECT_EQ(read, 0U);
    EXPECT_FALSE(Layer().SetPosition(handle, -std::int64_t{kSector}));
    Layer().Release(handle);
}

TEST_P(DeviceLayerSuite, OneLockHolderAtATime)
{
    const DeviceHandle first = Layer().Open(m_subject.path);
    const DeviceHandle second = Layer().Open(m_subject.path);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    ASSERT_NE(second, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(Layer().Lock(first));
    EXPECT_FALSE(Layer().Lock(second));
    // Releasing the handle gives up its lock too, with no separate unlock. The second handle has
    // been open all along, so the lock belongs to a handle and not to the path.
    Layer().Release(first);
    EXPECT_TRUE(Layer().Lock(second));
    Layer().Release(second);
}

// The identity is that of the medium, not of the handle: two handles open at once must give the
// same number, and it is never 0 for a drive that opened.
TEST_P(DeviceLayerSuite, NamesTheMediumInTheDrive)
{
    const DeviceHandle first = Layer().Open(m_subject.path);
    const DeviceHandle second = Layer().Open(m_subject.path);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    ASSERT_NE(second, INVALID_HANDLE_VALUE);
    EXPECT_NE(Layer().GetMediumId(first), 0U);
    EXPECT_EQ(Layer().GetMediumId(first), Layer().GetMediumId(second));
    Layer().Release(first);
    Layer().Release(second);
}

TEST_P(DeviceLayerSuite, AnotherMediumInTheDriveHasANewIdentity)
{
    const DeviceHandle before = Layer().Open(m_subject.path);
    ASSERT_NE(before, INVALID_HANDLE_VALUE);
    const std::uint64_t first = Layer().GetMediumId(before);
    // Released before the swap, so that no handle is held on the old medium while it is taken out.
    Layer().Release(before);
    ASSERT_TRUE(m_subject.replaceMedium()) << imagetools::LastFailure();

    const DeviceHandle after = Layer().Open(m_subject.path);
    if (!m_subject.replacedOpens) {
        // Either value counts as a refusal, here and in the test of bad paths, so the suite
        // doesn't bind the layers to one of them.
        EXPECT_TRUE(after == INVALID_HANDLE_VALUE || after == 0) << "a pinned file opens nothing once replaced";
        return;
    }
    ASSERT_NE(after, INVALID_HANDLE_VALUE);
    const std::uint64_t second = Layer().GetMediumId(after);
    EXPECT_NE(second, 0U);
    EXPECT_NE(second, first);
    AlignedBuffer buffer(kSector);
    std::uint32_t read = 0;
    ASSERT_TRUE(Layer().SetPosition(after, 0));
    ASSERT_TRUE(Layer().Read(after, buffer.bytes, kSector, read));
    ASSERT_EQ(read, kSector);
    EXPECT_TRUE(std::all_of(buffer.bytes, buffer.bytes + kSector, [](std::uint8_t b) { return b == 0xA5; }))
        << "the new medium's bytes";
    Layer().Release(after);
}

TEST_P(DeviceLayerSuite, RefusesPathsThatNameNoDrive)
{
    // The cases are a name without its prefix, no number, two digits, a sign, a drive letter, a
    // Linux device path, a path that climbs out of the folder, and nothing. PHYSICALDRIVE10 would
    // open drive 1 if only the first digit were read.
    for (const char* path : {"PHYSICALDRIVE5", "\\\\.\\PHYSICALDRIVE", "\\\\.\\PHYSICALDRIVE10", "\\\\.\\PHYSICALDRIVE-1",
                             "\\\\.\\C:", "/dev/sda", "\\\\.\\..\\..\\etc\\passwd", ""}) {
        const DeviceHandle handle = Layer().Open(path);
        EXPECT_TRUE(handle == INVALID_HANDLE_VALUE || handle == 0) << path;
    }
}

// Runs the six tests above once for each of the five implementations. The last argument makes the
// name the end of the test's name, so names must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Implementations, DeviceLayerSuite,
                         testing::Values(Implementation{"TestLayer", MakeTestLayer}, Implementation{"LinuxLoopDevice", MakeLinuxLayer},
                                         Implementation{"ImageFile", MakeImageFileLayer},
                                         Implementation{"CatalogueFile", MakeCatalogueFile},
                                         Implementation{"CatalogueDrive", MakeCatalogueDrive}),
                         [](const auto& info) { return std::string(info.param.name); });

// The result is the single digit after the prefix, or -1 for anything else. Letter case is
// ignored, but the prefix must be exact and nothing may follow the digit.
TEST(DriveNumberOfPath, AcceptsOnlyTheTenDriveNames)
{
    EXPECT_EQ(DriveNumberOfPath("\\\\.\\PHYSICALDRIVE0"), 0);
    EXPECT_EQ(DriveNumberOfPath("\\\\.\\physicaldrive9"), 9);
    EXPECT_EQ(DriveNumberOfPath("\\\\.\\PhysicalDrive3"), 3);
    EXPECT_EQ(DriveNumberOfPath("\\\\.\\PHYSICALDRIVE10"), -1);
    EXPECT_EQ(DriveNumberOfPath("\\\\.\\PHYSICALDRIVEA"), -1);
    EXPECT_EQ(DriveNumberOfPath("\\\\?\\PHYSICALDRIVE1"), -1);
    EXPECT_EQ(DriveNumberOfPath("PHYSICALDRIVE1"), -1);
    EXPECT_EQ(DriveNumberOfPath(""), -1);
}

// A made-up /sys/block: each entry a folder with the files the layer reads.
class SysBlockTree {
public:
    // The dev text is the device's major and minor number. For backingFile, null makes no loop
    // folder at all, while an empty string makes the file with nothing in it; the text is written
    // as given, so callers add the line end themselves.
    void Add(const std::string& name, const std::string& dev, bool removable, bool hardware, const char* backingFile = nullptr)
    {
        const auto dir = std::filesystem::path(m_dir.Path()) / name;
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "dev") << dev << "\n";
        std::ofstream(dir / "removable") << (removable ? "1" : "0") << "\n";
        if (hardware)
            std::filesystem::create_directory_symlink(m_dir.Path(), dir / "device");
        if (backingFile != nullptr) {
            std::filesystem::create_directories(dir / "loop");
            std::ofstream(dir / "loop" / "backing_file") << backingFile;
        }
    }
    void Remove(const std::string& name) { std::filesystem::remove_all(std::filesystem::path(m_dir.Path()) / name); }
    const std::string& Path() const { return m_dir.Path(); }
    // Builds a new layer on each call, so it shows the order the tree would give now, not one that
    // an earlier layer has kept.
    std::vector<std::string> Order() const
    {
        std::vector<std::string> names;
        for (const auto& drive : CLinuxDeviceLayer(m_dir.Path()).ListDrives())
            names.push_back(drive.name);
        return names;
    }

private:
    TempDir m_dir;
};

TEST(LinuxDriveNumbering, FixedDisksThenRemovableMediaThenAttachedImages)
{
    SysBlockTree tree;
    tree.Add("loop1", "7:1", false, false, "/home/user/card.img\n");
    tree.Add("loop0", "7:0", false, false, "/home/user/old.img\n");
    tree.Add("loop2", "7:2", false, false, "");  // nothing attached
    tree.Add("loop3", "7:3", false, false);
    tree.Add("mmcblk0", "179:0", false, true);   // cards say they are not removable
    tree.Add("sdb", "8:16", true, true);
    tree.Add("nvme0n1", "259:0", false, true);
    tree.Add("vda", "254:0", false, true);
    tree.Add("sda", "8:0", false, true);
    tree.Add("ram0", "1:0", false, false);
    tree.Add("zram0", "252:0", false, false);
    tree.Add("dm-0", "253:0", false, false);
    tree.Add("md127", "9:127", false, false);
    tree.Add("nbd0", "43:0", false, false);  // no hardware behind it
    // The devices were added out of order on purpose. Within each group the order here follows the
    // device numbers, not the names: nvme0n1 at 259:0 comes after vda at 254:0. The card mmcblk0
    // stands with the removable drives although its flag says 0, and loop devices without an image
    // are left out like those without hardware.
    const std::vector<std::string> expected{"sda", "vda", "nvme0n1", "sdb", "mmcblk0", "loop0", "loop1"};
    EXPECT_EQ(tree.Order(), expected);
}

TEST(LinuxDriveNumbering, NumbersKeepNamingTheDevicesOfTheFirstTable)
{
    SysBlockTree tree;
    tree.Add("loop0", "7:0", false, false, "/images/a.img\n");
    tree.Add("loop1", "7:1", false, false, "/images/b.img\n");
    tree.Add("loop2", "7:2", false, false, "/images/c.img\n");
    // One layer kept for the whole test, since what it remembers between calls is what is being
    // tested.
    CLinuxDeviceLayer layer(tree.Path());
    const auto resolve = [&](int number) {
        return layer.ResolveDevicePath(CString::Format("\\\\.\\PHYSICALDRIVE%d", number)).value_or("<none>");
    };
    EXPECT_EQ(resolve(1), "loop1");  // the first look makes the table

    // A stick plugged in would come first now, an image was detached and its
    // device removed, another attached: no number moves to another device.
    tree.Add("sdb", "8:16", true, true);
    tree.Remove("loop0");
    tree.Add("loop3", "7:3", false, false, "/images/d.img\n");
    // A new layer would number the changed tree this way, with sdb as 0. The old layer below keeps
    // its own table all the same: 0 named loop0 and now names nothing, while sdb and loop3 get no
    // number in it.
    EXPECT_EQ(tree.Order(), (std::vector<std::string>{"sdb", "loop1", "loop2", "loop3"}));
    EXPECT_EQ(resolve(0), "<none>");
    EXPECT_EQ(resolve(1), "loop1");
    EXPECT_EQ(resolve(2), "loop2");
    EXPECT_EQ(resolve(3), "<none>");
    // Open must agree with ResolveDevicePath: a number whose device has gone is refused, not
    // passed to the next device.
    EXPECT_EQ(layer.Open("\\\\.\\PHYSICALDRIVE0"), INVALID_HANDLE_VALUE);
}

TEST(LinuxDriveNumbering, PathsBeyondTheListedDrivesOpenNothing)
{
    SysBlockTree tree;
    tree.Add("sda", "8:0", false, true);
    tree.Add("loop0", "7:0", false, false, "/images/a.img\n");
    CLinuxDeviceLayer layer(tree.Path());
    const auto resolve = [&](int number) {
        return layer.ResolveDevicePath(CString::Format("\\\\.\\PHYSICALDRIVE%d", number)).value_or("<none>");
    };
    EXPECT_EQ(resolve(0), "sda");
    EXPECT_EQ(resolve(1), "loop0");
    // The other eight of the ten valid names. They parse as drive numbers, so it is the table,
    // with two entries, that must turn them away.
    for (int number = 2; number < 10; ++number) {
        EXPECT_EQ(resolve(number), "<none>") << number;
        EXPECT_EQ(layer.Open(CString::Format("\\\\.\\PHYSICALDRIVE%d", number)), INVALID_HANDLE_VALUE) << number;
    }
}

}  // namespace
