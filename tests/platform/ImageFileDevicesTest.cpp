// Image files as drives: what each file reports and reads, the files that are
// refused and why, the fallback where O_DIRECT is refused, the pin on the
// file's inode, and the texts of the drive list.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>

#include "platform/devices/DeviceCatalogue.h"
#include "platform/devices/ImageFileDevices.h"
#include "tests/support/CTestDeviceLayer.h"
#include "tests/support/ImageTools.h"
#include "tests/support/SkipOrFail.h"

namespace {

using imagetools::TempDir;

// Direct reads need memory aligned to the device's block size, so the buffer starts on a 4096
// boundary, which suits each sector size used here. Memory taken with an explicit alignment has to
// be given back with the same one, hence the matching argument in the destructor.
struct AlignedBuffer {
    explicit AlignedBuffer(std::size_t size) : bytes(static_cast<std::uint8_t*>(::operator new(size, std::align_val_t{4096}))) {}
    ~AlignedBuffer() { ::operator delete(bytes, std::align_val_t{4096}); }
    std::uint8_t* bytes;
};

// Bytes whose every sector is told apart by its first byte.
std::vector<std::uint8_t> Pattern(std::size_t size, std::uint32_t sector)
{
    std::vector<std::uint8_t> bytes(size);
    // The first byte of a sector is 0xC0 plus its index, cut to eight bits: with 512-byte sectors,
    // byte 1536 is 0xC3. First bytes therefore differ for up to 256 sectors, and a read from the
    // wrong sector shows at once. The bytes between follow i * 7, so a shifted read differs as
    // well.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i % sector == 0 ? 0xC0 + i / sector : i * 7);
    return bytes;
}

// A FAT boot record's first 512 bytes stating `bytesPerSector`.
void PutBootRecord(std::vector<std::uint8_t>& bytes, std::uint16_t bytesPerSector, std::uint8_t jump = 0xEB,
                   bool signature = true)
{
    // Replaces the mark Pattern left on sector 0, so a test must compare reads with the patched
    // bytes and not with a fresh pattern.
    bytes[0] = jump;
    // The size is stored low byte first: 4096 is 0x1000, so byte 11 becomes 0x00 and byte 12
    // becomes 0x10.
    bytes[11] = static_cast<std::uint8_t>(bytesPerSector & 0xFF);
    bytes[12] = static_cast<std::uint8_t>(bytesPerSector >> 8);
    bytes[510] = signature ? 0x55 : 0;
    bytes[511] = signature ? 0xAA : 0;
}

// One image file and the sector size expected for it. The jump byte matters only when bootRecord
// is not 0, since no record is written otherwise.
struct FileCase {
    const char* name;
    std::size_t size;
    std::uint32_t given;          // --sector-size, 0 when not given
    std::uint16_t bootRecord;     // bytes per sector stated by a boot record; 0: none
    std::uint8_t jump;
    std::uint32_t sectorSize;     // what the drive reports
    // googletest finds this overload by argument lookup and prints the case's name instead of a
    // dump of its bytes.
    friend void PrintTo(const FileCase& c, std::ostream* out) { *out << c.name; }
};

// A size given by the user wins over the boot record, in both directions. Without one, the
// record's size counts only if it is one a drive can have and the jump byte is there: 768 and a
// first byte of 0x00 both end at 512. The last case has 5220 bytes, ten whole sectors and 100
// bytes more.
constexpr FileCase kFileCases[] = {
    {"NoBootRecordIs512", 64 * 512, 0, 0, 0xEB, 512},
    {"Detected1024", 64 * 1024, 0, 1024, 0xEB, 1024},
    {"Detected2048", 16 * 2048, 0, 2048, 0xEB, 2048},
    {"Detected4096", 16 * 4096, 0, 4096, 0xEB, 4096},
    {"DetectedAfterANearJump", 16 * 4096, 0, 4096, 0xE9, 4096},
    {"StatedOddSizeIs512", 64 * 512, 0, 768, 0xEB, 512},
    {"BootRecordWithoutJumpIs512", 16 * 4096, 0, 4096, 0x00, 512},
    {"Given512OverARecordOf4096", 16 * 4096, 512, 4096, 0xEB, 512},
    {"Given1024", 64 * 1024, 1024, 0, 0xEB, 1024},
    {"Given2048", 16 * 2048, 2048, 0, 0xEB, 2048},
    {"Given4096", 16 * 4096, 4096, 512, 0xEB, 4096},
    {"PartialLastSector", 10 * 512 + 100, 0, 0, 0xEB, 512},
};

class ImageFile : public testing::TestWithParam<FileCase> {};

// Takes one file along the whole path a reader uses: Register, Open, Lock, the geometry and size
// queries, then SetPosition before each Read, and Release at the end.
TEST_P(ImageFile, ReportsItsSizesAndReadsEachWholeSector)
{
    const FileCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.File("disk.img");
    // Patterned with the sector size expected of the drive, so each sector the drive counts begins
    // with its own mark.
    auto bytes = Pattern(c.size, c.sectorSize);
    if (c.bootRecord != 0)
        PutBootRecord(bytes, c.bootRecord, c.jump);
    imagetools::WriteFile(path, bytes);

    CImageFileDevices devices;
    // Zero stands for no choice by the user and leaves the size to the file's boot record, or to
    // 512.
    devices.SetSectorSize(c.given);
    const auto registered = devices.Register({path});
    ASSERT_EQ(registered.size(), 1U);
    // An empty reason means the file was accepted; a refused one has its reason here and no drive
    // name.
    ASSERT_EQ(registered[0].reason, "");
    EXPECT_EQ(registered[0].driveName, "IMAGEFILE0");
    EXPECT_EQ(registered[0].entryText, "disk.img");

    // Register gives the bare name, while Open wants it behind the device prefix.
    const DeviceHandle handle = devices.Open(CString("\\\\.\\") + registered[0].driveName);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(devices.Lock(handle));
    DiskGeometry geometry;
    ASSERT_TRUE(devices.GetGeometry(handle, geometry));
    EXPECT_EQ(geometry.bytesPerSector, c.sectorSize);
    EXPECT_EQ(geometry.mediaType, kMediaFixed);  // as a loop device reports
    std::int64_t size = 0;
    ASSERT_TRUE(devices.GetDiskSizeEx(handle, size));
    // The size is the file's own in bytes, not rounded to sectors: the partial case reports 5220
    // and not 5120.
    EXPECT_EQ(size, static_cast<std::int64_t>(c.size));

    AlignedBuffer buffer(c.sectorSize);
    // Rounds down: 5220 / 512 is 10, so the last sector read in full is number 9. Each case has at
    // least ten whole sectors, so the three picked below are different ones.
    const std::size_t whole = c.size / c.sectorSize;
    for (const std::size_t sector : {std::size_t{0}, std::size_t{1}, whole - 1}) {
        ASSERT_TRUE(devices.SetPosition(handle, static_cast<std::int64_t>(sector * c.sectorSize)));
        std::uint32_t read = 0;
        ASSERT_TRUE(devices.Read(handle, buffer.bytes, c.sectorSize, read));
        ASSERT_EQ(read, c.sectorSize);
        EXPECT_TRUE(std::equal(buffer.bytes, buffer.bytes + c.sectorSize, bytes.begin() + static_cast<std::ptrdiff_t>(sector * c.sectorSize)))
            << "sector " << sector;
    }
    // Past the last whole sector a read comes up short, as past a drive's end.
    ASSERT_TRUE(devices.SetPosition(handle, static_cast<std::int64_t>(whole * c.sectorSize)));
    // Set to 0 first, and the result of Read is left alone, because the count is what matters. In
    // the partial case the position is 5120 and 100 bytes are left; in the other cases the
    // remainder is 0.
    std::uint32_t read = 0;
    devices.Read(handle, buffer.bytes, c.sectorSize, read);
    EXPECT_EQ(read, c.size % c.sectorSize);
    EXPECT_LT(read, c.sectorSize);
    devices.Release(handle);
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ImageFile, testing::ValuesIn(kFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Reads the file's fourth sector through the devices; says whether O_DIRECT
// was refused there, so that the caller knows the fallback ran.
void ExpectReadable(const std::string& path, bool& directRefused)
{
    // Written before the open below, which needs an existing file. Eight sectors are enough for
    // the fourth to lie well inside.
    imagetools::WriteFile(path, Pattern(8 * 512, 512));
    const int direct = ::open(path.c_str(), O_RDONLY | O_DIRECT);
    // Handed back through a reference because ASSERT macros can stand only in a function returning
    // void. It is set before the first of them, so the caller has the answer even when a later
    // check leaves this helper early.
    directRefused = direct < 0;
    if (direct >= 0)
        ::close(direct);

    CImageFileDevices devices;
    const auto registered = devices.Register({path});
    ASSERT_EQ(registered[0].reason, "") << path;
    const DeviceHandle handle = devices.Open(CString("\\\\.\\") + registered[0].driveName);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE) << path;
    AlignedBuffer buffer(512);
    // Sector 3 starts at byte 1536 and is marked 0xC3, which tells it from the start of the file
    // if the position were ignored.
    ASSERT_TRUE(devices.SetPosition(handle, 3 * 512));
    std::uint32_t read = 0;
    EXPECT_TRUE(devices.Read(handle, buffer.bytes, 512, read)) << path;
    EXPECT_EQ(read, 512U) << path;
    EXPECT_EQ(buffer.bytes[0], 0xC3) << path;
    devices.Release(handle);
}

// RAM file systems: tmpfs refuses O_DIRECT on older kernels, ramfs on all.
TEST(ImageFileInMemory, ReadsWhereTheFileSystemRefusesDirectReads)
{
    // Two places are tried, since whether either refuses depends on the kernel and on the rights
    // of the user. One refusal is enough for the fallback to have run.
    bool anyRefused = false;
    if (std::filesystem::is_directory("/dev/shm")) {
        // This folder is shared by the whole machine, so the process number keeps runs at the same
        // time from using one file. It is removed by hand below, as no TempDir owns it.
        const std::string path = "/dev/shm/morvane-test-" + std::to_string(::getpid()) + ".img";
        bool refused = false;
        ExpectReadable(path, refused);
        std::filesystem::remove(path);
        anyRefused = anyRefused || refused;
    }
    // Mounting needs root, so other users have only the first place to try.
    if (::geteuid() == 0) {
        TempDir mountPoint;
        if (imagetools::Run({"mount", "-t", "ramfs", "-o", "size=1m", "ramfs", mountPoint.Path()})) {
            bool refused = false;
            ExpectReadable(mountPoint.File("card.img"), refused);
            // Unmounted while mountPoint still exists, because its folder cannot be removed with a
            // file system on it. The devices in ExpectReadable are already destroyed by then and
            // hold nothing open there.
            imagetools::Run({"umount", mountPoint.Path()});
            anyRefused = anyRefused || refused;
        }
    }
    // If O_DIRECT worked everywhere, the reads above took the ordinary way and say nothing about
    // the fallback, so the test must not count as passed.
    if (!anyRefused)
        SKIP_OR_FAIL() << "no file system here refused O_DIRECT (ramfs needs root to mount)";
}

// Registers the path in a child process that runs as nobody, and gives back
// the reason it got.
std::string ReasonAsNobody(const std::string& path)
{
    // The child has its own memory, so the reason comes back through this pipe. A pipe that cannot
    // be made gives a text that matches no expected reason, and the caller's check fails.
    int channel[2];
    if (::pipe(channel) != 0)
        return "pipe failed";
    // Giving up root cannot be undone in the same process, so a child does it and the test process
    // keeps its rights for the tests that follow.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // Sent back as it is if one of the steps below fails, so a child that is still root is
        // never taken for a user who was let in.
        std::string reason = "could not become nobody";
        // The order matters: once the user is changed, the process may no longer change its
        // groups, and it would keep root's.
        if (::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0) {
            CImageFileDevices devices;
            reason = devices.Register({path})[0].reason;
        }
        // After this the child leaves through _exit, which skips the exit handlers and buffered
        // output it inherited from the test program.
        [[maybe_unused]] const auto written = ::write(channel[1], reason.data(), reason.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string reason;
    char chunk[256];
    // Reads until the child's end of the pipe closes. The parent has closed its own writing end
    // above; with that still open, the read would never see the end and would wait for good.
    for (ssize_t n; (n = ::read(channel[0], chunk, sizeof chunk)) > 0;)
        reason.append(chunk, static_cast<std::size_t>(n));
    ::close(channel[0]);
    ::waitpid(child, nullptr, 0);
    return reason;
}

// Each kind of refusal has its own reason, and one refused path does not stop the others of the
// same call from being registered.
TEST(ImageFileRefused, MissingEmptyFolderUnreadableAndNoImage)
{
    TempDir dir;
    imagetools::WriteFile(dir.File("empty.img"), {});
    std::filesystem::create_directory(dir.File("folder.img"));
    imagetools::WriteFile(dir.File("good.img"), Pattern(4 * 512, 512));

    CImageFileDevices devices;
    // The good file comes last, so its drive number shows whether the four refused ones before it
    // used any up.
    const auto registered = devices.Register(
        {dir.File("missing.img"), dir.File("empty.img"), dir.File("folder.img"), "/dev/null", dir.File("good.img")});
    // One result for each path, in the order given, refused ones included.
    ASSERT_EQ(registered.size(), 5U);
    EXPECT_EQ(registered[0].reason, std::strerror(ENOENT));
    EXPECT_EQ(registered[1].reason, "ファイルが空です。");
    EXPECT_EQ(registered[2].reason, std::strerror(EISDIR));
    // /dev/null exists and opens, but is a character device: neither a regular file nor a block
    // device.
    EXPECT_EQ(registered[3].reason, "ディスクイメージのファイルでもブロックデバイスでもありません。");
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(registered[static_cast<std::size_t>(i)].driveName.IsEmpty()) << i;
    // The refused ones take no drive number.
    EXPECT_EQ(registered[4].driveName, "IMAGEFILE0");
    EXPECT_EQ(registered[4].reason, "");

    // Root reads files whatever their mode says, so the refusal can be seen only by a process
    // without those rights.
    if (::geteuid() != 0)
        SKIP_OR_FAIL() << "switching to an unprivileged user for the unreadable file needs root";
    const std::string locked = dir.File("private.img");
    // The file is closed to others, but its folder is opened to them, so a refusal comes from the
    // file's own mode and not from the way to it.
    imagetools::WriteFile(locked, Pattern(4 * 512, 512));
    ::chmod(locked.c_str(), 0600);
    ::chmod(dir.Path().c_str(), 0755);
    EXPECT_EQ(ReasonAsNobody(locked), std::strerror(EACCES));
    ::chmod(locked.c_str(), 0644);
    // Only the file's mode has changed, and now the path is accepted: the folder was not what kept
    // the child out.
    EXPECT_EQ(ReasonAsNobody(locked), "");
}

TEST(ImageFileRefused, AFileHeldByAnotherProgram)
{
    TempDir dir;
    const std::string path = dir.File("held.img");
    imagetools::WriteFile(path, Pattern(4 * 512, 512));
    // A flock belongs to the open file description, so a lock taken through this separate open
    // conflicts just as one from another process would. The descriptor stays open until Register
    // has answered, as closing it drops the lock.
    const int holder = ::open(path.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    CImageFileDevices devices;
    // The lock is tried without waiting; a waiting call would hang here, since the holder is
    // closed only afterwards.
    EXPECT_EQ(devices.Register({path})[0].reason, std::strerror(EWOULDBLOCK));
    ::close(holder);
}

TEST(ImageFilePin, AFileReplacedUnderItsNameIsNotRead)
{
    TempDir dir;
    const std::string path = dir.File("card.img");
    imagetools::WriteFile(path, Pattern(8 * 512, 512));
    CImageFileDevices devices;
    const CString drive = CString("\\\\.\\") + devices.Register({path})[0].driveName;
    // Opened once before the swap, so that the later refusal can only come from the replaced file.
    const DeviceHandle first = devices.Open(drive);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    devices.Release(first);

    // Another file takes the name, as a rename or a new dump would.
    imagetools::WriteFile(dir.File("other.img"), std::vector<std::uint8_t>(8 * 512, 0x99));
    // The rename puts another inode under the registered name. Both files are 8 * 512 bytes long,
    // so the size alone could not tell them apart.
    std::filesystem::rename(dir.File("other.img"), path);
    EXPECT_EQ(devices.Open(drive), INVALID_HANDLE_VALUE);

    // The file itself changed in place is still the same file.
    TempDir second;
    const std::string kept = second.File("kept.img");
    imagetools::WriteFile(kept, Pattern(8 * 512, 512));
    const CString keptDrive = CString("\\\\.\\") + devices.Register({kept})[0].driveName;
    // Writes one byte into the existing file, so its content changes while its inode stays the one
    // registered.
    imagetools::PatchFile(kept, 0, {0x12});
    const DeviceHandle handle = devices.Open(keptDrive);
    EXPECT_NE(handle, INVALID_HANDLE_VALUE);
    devices.Release(handle);
}

TEST(ImageFileRegistration, TheSameFileTwiceIsOneDrive)
{
    TempDir dir;
    const std::string path = dir.File("card.img");
    imagetools::WriteFile(path, Pattern(8 * 512, 512));
    // A hard link has another name but the same inode, so comparing paths would not find the two
    // equal.
    std::filesystem::create_hard_link(path, dir.File("link.img"));
    CImageFileDevices devices;
    // The second path differs only in its spelling. One pair comes within a single call and the
    // link in a later one, as both must find the drive already there.
    const auto first = devices.Register({path, dir.Path() + "/./card.img"});
    const auto second = devices.Register({dir.File("link.img")});
    EXPECT_EQ(first[0].driveName, "IMAGEFILE0");
    EXPECT_EQ(first[1].driveName, "IMAGEFILE0");
    EXPECT_EQ(second[0].driveName, "IMAGEFILE0");
    // The drive keeps the text of the name it was first registered under, not that of the link.
    EXPECT_EQ(second[0].entryText, "card.img");
    // No second drive was made. The two names after this show that the match is exact: a leading
    // zero in the number or a missing prefix is not the drive.
    EXPECT_FALSE(devices.Names("\\\\.\\IMAGEFILE1"));
    EXPECT_FALSE(devices.Names("\\\\.\\IMAGEFILE00"));
    EXPECT_FALSE(devices.Names("IMAGEFILE0"));
    EXPECT_TRUE(devices.Names("\\\\.\\IMAGEFILE0"));
}

// The file behind a drive, for keeping saves off the medium read: the
// registered file's absolute path, the block layer's for the machine's
// drives through the catalogue, nothing for a name neither knows.
TEST(ImageFileRegistration, TheFileBehindADriveIsItsAbsolutePath)
{
    TempDir dir;
    const std::string path = dir.File("card.img");
    imagetools::WriteFile(path, Pattern(8 * 512, 512));
    CImageFileDevices devices;
    // Registered through a path with a needless "/./", so the answer below must be the cleaned
    // path and not a copy of the argument.
    ASSERT_EQ(devices.Register({dir.Path() + "/./card.img"})[0].driveName, "IMAGEFILE0");
    CTestDeviceLayer blockDevices;
    // Drive 3 is backed by a file and has a path to give; drive 4 has only bytes in memory and so
    // has none.
    blockDevices.AddImage(3, dir.File("drive3.img"));
    blockDevices.AddBytes(4, Pattern(8 * 512, 512));
    CDeviceCatalogue catalogue(blockDevices, devices);
    // An empty expected path also means that GetDevicePath must return false.
    const std::pair<const char*, std::string> cases[] = {
        {"\\\\.\\IMAGEFILE0", std::filesystem::canonical(path).string()},
        {"\\\\.\\PHYSICALDRIVE3", dir.File("drive3.img")},
        {"\\\\.\\PHYSICALDRIVE4", ""},
        {"\\\\.\\IMAGEFILE1", ""},
        {"IMAGEFILE0", ""},
    };
    for (const auto& [drive, expected] : cases) {
        std::string found;
        EXPECT_EQ(catalogue.GetDevicePath(drive, found), !expected.empty()) << drive;
        EXPECT_EQ(found, expected) << drive;
    }
}

TEST(ImageFileAccessTime, LookingLeavesTheAccessTime)
{
    TempDir dir;
    const std::string path = dir.File("card.img");
    imagetools::WriteFile(path, Pattern(8 * 512, 512));
    // An access time older than the change time, which even relatime updates.
    const timespec times[2] = {{1000000000, 0}, {UTIME_OMIT, UTIME_OMIT}};
    // Sets only the access time. The call itself moves the change time to now, which leaves the
    // access time the older of the two, so an ordinary read would update it.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    CImageFileDevices devices;
    const CString drive = CString("\\\\.\\") + devices.Register({path})[0].driveName;
    const DeviceHandle handle = devices.Open(drive);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    AlignedBuffer buffer(512);
    std::uint32_t read = 0;
    ASSERT_TRUE(devices.SetPosition(handle, 512));
    ASSERT_TRUE(devices.Read(handle, buffer.bytes, 512, read));
    devices.Release(handle);
    // Asked after the release, so registering, opening, reading and closing are all covered; stat
    // itself does not touch the access time.
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_atim.tv_sec, 1000000000);
}

// A block device named by its path answers with its own geometry, and only
// to someone who may read it.
TEST(BlockDeviceByPath, AnswersWithItsOwnSectorSizeAndSize)
{
    TempDir dir;
    const std::string image = dir.File("card.img");
    imagetools::WriteFile(image, Pattern(64 * 512, 512));
    // Needs the right to attach loop devices. Where that is missing, the test has no block device
    // to ask and says why.
    imagetools::LoopDevice loop(image);
    if (!loop.Attached())
        SKIP_OR_FAIL() << loop.Reason();
    CImageFileDevices devices;
    devices.SetSectorSize(4096);  // for files only: the device has its own
    const auto registered = devices.Register({loop.Device()});
    ASSERT_EQ(registered[0].reason, "");
    // The text is the device's own name, not that of the image behind it.
    EXPECT_EQ(registered[0].entryText, CString(loop.Name().c_str()));
    const DeviceHandle handle = devices.Open(CString("\\\\.\\") + registered[0].driveName);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(devices.Lock(handle));
    DiskGeometry geometry;
    ASSERT_TRUE(devices.GetGeometry(handle, geometry));
    EXPECT_EQ(geometry.bytesPerSector, 512U);
    EXPECT_EQ(geometry.mediaType, kMediaFixed);  // what the drive list gives a loop device
    std::int64_t size = 0;
    ASSERT_TRUE(devices.GetDiskSizeEx(handle, size));
    EXPECT_EQ(size, 64 * 512);
    AlignedBuffer buffer(512);
    ASSERT_TRUE(devices.SetPosition(handle, 5 * 512));
    std::uint32_t read = 0;
    ASSERT_TRUE(devices.Read(handle, buffer.bytes, 512, read));
    // Sector 5 starts at byte 2560 for sectors of 512. Had the 4096 set above been applied, the
    // geometry check would already have failed.
    EXPECT_EQ(buffer.bytes[0], 0xC5);
    devices.Release(handle);
    // The test's own rights opened the device; a user without them gets the plain access error, as
    // for a file.
    EXPECT_EQ(ReasonAsNobody(loop.Device()), std::strerror(EACCES));
}

// A text starts as the file name and takes on parent folders only while it equals another. Depth
// is chosen per path: of the three card.img files, two still clash at a/card.img and go one folder
// further, while z/card.img is already unique.
TEST(EntryTexts, TheNameWithJustEnoughOfItsFolders)
{
    using Texts = std::vector<std::string>;
    EXPECT_EQ(EntryTextsOf({"/a/card.img"}), Texts({"card.img"}));
    EXPECT_EQ(EntryTextsOf({"/a/card.img", "/b/floppy.img"}), Texts({"card.img", "floppy.img"}));
    EXPECT_EQ(EntryTextsOf({"/a/card.img", "/b/card.img"}), Texts({"a/card.img", "b/card.img"}));
    EXPECT_EQ(EntryTextsOf({"/x/a/card.img", "/y/a/card.img", "/z/card.img"}),
              Texts({"x/a/card.img", "y/a/card.img", "z/card.img"}));
    EXPECT_EQ(EntryTextsOf({"/dev/sdb", "/home/u/card.img"}), Texts({"sdb", "card.img"}));
}

TEST(EntryTexts, InCodePage932WithQuestionMarksForTheRest)
{
    TempDir dir;
    // The name is UTF-8 on disk. Its three kana become two bytes each, and the euro sign becomes a
    // single question mark.
    const std::string path = dir.File("カード€.img");
    imagetools::WriteFile(path, Pattern(4 * 512, 512));
    CImageFileDevices devices;
    const auto registered = devices.Register({path});
    // カ is 0x83 0x4A and ー 0x81 0x5B in code page 932; the euro sign is not there.
    EXPECT_EQ(std::string(registered[0].entryText.View()), "\x83\x4A\x81\x5B\x83\x68?.img");
}

TEST(EntryTexts, ALaterFileWithAnEqualNameIsToldApart)
{
    TempDir dir;
    std::filesystem::create_directory(dir.File("a"));
    std::filesystem::create_directory(dir.File("b"));
    imagetools::WriteFile(dir.File("a/card.img"), Pattern(4 * 512, 512));
    imagetools::WriteFile(dir.File("b/card.img"), Pattern(4 * 512, 512));
    CImageFileDevices devices;
    // Registered alone, the file needs no folder. The second call must compare with the drives of
    // earlier calls too, and so gives the later file its folder.
    EXPECT_EQ(devices.Register({dir.File("a/card.img")})[0].entryText, "card.img");
    EXPECT_EQ(devices.Register({dir.File("b/card.img")})[0].entryText, "b/card.img");
}

}  // namespace
