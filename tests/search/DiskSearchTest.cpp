// The searcher on a drive, through the volume object, the device worker and
// the test device layer: span reads, their failures and a real FAT image.
#include <gtest/gtest.h>

#include <cstring>

#include "disk/CFatDisk.h"
#include "disk/CRawDisk.h"
#include "search/CDiskSearchSource.h"
#include "search/CSearcher.h"
#include "tests/support/CTestDeviceLayer.h"
#include "tests/support/FatImages.h"
#include "tests/support/ImageTools.h"
#include "tests/support/NaiveSearch.h"
#include "tests/support/SkipOrFail.h"

namespace {

using naivesearch::RunToEnd;

std::vector<std::uint8_t> Counting(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return bytes;
}

TEST(RawDiskSpan, ReadsWholeSectorsAndRefusesPartOfOne)
{
    CTestDeviceLayer devices;
    const auto bytes = Counting(64 * 1024);
    devices.AddBytes(0, bytes);
    CRawDisk disk;
    const DeviceHandle handle = disk.Open("PHYSICALDRIVE0");
    const auto span = CRawDisk::AllocateSpan(8192);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(span.get()) % 4096, 0U);
    ASSERT_TRUE(disk.ReadSectors(handle, 4096, 8192, span));
    EXPECT_EQ(std::memcmp(span.get(), bytes.data() + 4096, 8192), 0);
    EXPECT_FALSE(disk.ReadSectors(handle, 100, 512, span));        // not at a sector
    EXPECT_FALSE(disk.ReadSectors(handle, 0, 700, span));          // not whole sectors
    EXPECT_FALSE(disk.ReadSectors(handle, 63 * 1024, 2048, span));  // past the end
    EXPECT_FALSE(disk.ReadSectors(handle, -512, 512, span));
    // The page buffer of ReadSector is none of its business.
    EXPECT_EQ(disk.GetBufferSize(), 0U);
    disk.Close(handle);
}

TEST(FatDiskSpan, TellsAFailedReadFromAChangedOrMissingDrive)
{
    CTestDeviceLayer devices;
    devices.AddBytes(0, Counting(64 * 1024)).failReadsFrom = 32 * 1024;
    CFatDisk disk;
    const auto span = CRawDisk::AllocateSpan(4096);
    EXPECT_EQ(disk.ReadSpanAt(0, 4096, span), SpanRead::MediumGone);  // before any probe
    ASSERT_TRUE(disk.Probe("PHYSICALDRIVE0"));
    EXPECT_EQ(disk.ReadSpanAt(0, 4096, span), SpanRead::Read);
    EXPECT_EQ(disk.ReadSpanAt(32 * 1024, 4096, span), SpanRead::Failed);
    devices.ChangeMedium(0);
    EXPECT_EQ(disk.ReadSpanAt(0, 4096, span), SpanRead::MediumChanged);
    devices.RemoveDrive(0);
    EXPECT_EQ(disk.ReadSpanAt(0, 4096, span), SpanRead::MediumGone);
    EXPECT_EQ(devices.CountOpenHandles(), 0);
}

// Restores the program's own lock wait when the test ends.
struct ShortLockWait {
    explicit ShortLockWait(std::chrono::milliseconds wait) { CRawDisk::SetLockWait(wait); }
    ~ShortLockWait() { CRawDisk::SetLockWait(CRawDisk::kLockWait); }
};

// Another program that locks the drive a moment (a second Morvane listing
// its drives) only delays a span read; one that keeps it locked ends it as
// held, which is neither a failed read nor a drive that is gone. The wait is
// shortened, as the one of a real drive need not be waited out here; the
// moment's five refused locks take a tenth of it.
TEST(FatDiskSpan, WaitsForALockHeldAMomentAndTellsOneHeldThroughout)
{
    const ShortLockWait wait(std::chrono::milliseconds(500));
    CTestDeviceLayer devices;
    devices.AddBytes(0, Counting(64 * 1024));
    CFatDisk disk;
    const auto span = CRawDisk::AllocateSpan(4096);
    ASSERT_TRUE(disk.Probe("PHYSICALDRIVE0"));
    devices.GetDrive(0).locksRefused = 5;
    EXPECT_EQ(disk.ReadSpanAt(4096, 4096, span), SpanRead::Read);
    EXPECT_EQ(devices.GetDrive(0).locksRefused, 0);
    devices.GetDrive(0).refuseLock = true;
    EXPECT_EQ(disk.ReadSpanAt(4096, 4096, span), SpanRead::Held);
    EXPECT_EQ(devices.CountOpenHandles(), 0);
}

// A drive whose second half fails: the chunk read fails, every sector of it
// is tried once alone, the search goes on to the end.
TEST(DiskSearch, GoesOnPastADrivesFailingSectors)
{
    CTestDeviceLayer devices;
    auto bytes = Counting(256 * 1024);
    const std::uint8_t mark[] = {0xDE, 0xAD, 0xBE, 0xEF};
    std::memcpy(bytes.data() + 100 * 1024 - 2, mark, sizeof mark);
    devices.AddBytes(0, bytes).failReadsFrom = 192 * 1024;
    CFatDisk disk;
    ASSERT_TRUE(disk.Probe("PHYSICALDRIVE0"));
    CDiskSearchSource source(disk);
    const SearchPattern pattern = ParsePattern("DE AD BE EF", PatternEncoding::HexBytes);
    CSearcher forward(source, pattern, 0, INT64_MAX, SearchDirection::Forward, 0, 64 * 1024);
    EXPECT_EQ(RunToEnd(forward), SearchState::Found);
    EXPECT_EQ(forward.GetHit(), 100 * 1024 - 2);

    CSearcher backward(source, pattern, 0, INT64_MAX, SearchDirection::Backward, INT64_MAX, 64 * 1024);
    EXPECT_EQ(RunToEnd(backward), SearchState::Found);
    EXPECT_EQ(backward.GetHit(), 100 * 1024 - 2);
    EXPECT_EQ(backward.GetBadSectorCount(), 64 * 1024 / 512);
    EXPECT_EQ(backward.GetBadSectors().front(), 192 * 1024);
    EXPECT_EQ(devices.CountReadsAt(0, 192 * 1024), 2);  // in the chunk, then alone
    EXPECT_EQ(devices.CountReadsAt(0, 192 * 1024 + 512), 1);
    EXPECT_EQ(devices.CountOpenHandles(), 0);
}

TEST(DiskSearch, EndsWhenTheMediumChanges)
{
    CTestDeviceLayer devices;
    devices.AddBytes(0, std::vector<std::uint8_t>(256 * 1024));
    CFatDisk disk;
    ASSERT_TRUE(disk.Probe("PHYSICALDRIVE0"));
    CDiskSearchSource source(disk);
    CSearcher searcher(source, ParsePattern("01", PatternEncoding::HexBytes), 0, INT64_MAX, SearchDirection::Forward, 0, 64 * 1024);
    EXPECT_EQ(searcher.Step(), SearchState::Running);
    devices.ChangeMedium(0);
    // The chunk read ahead before the change holds the probed medium's
    // bytes and counts; the first read after it ends the search.
    SearchState state = SearchState::Running;
    while (state == SearchState::Running)
        state = searcher.Step();
    EXPECT_EQ(state, SearchState::MediumChanged);
    EXPECT_LE(searcher.GetAddressReached(), 128 * 1024);
}

// A card that mkfs.fat made: its OEM name and label in the boot record, and
// a mark written across a chunk boundary deep in the data area, found in
// the drive and within the volume, with the default chunks.
TEST(DiskSearch, FindsTextInARealFatCard)
{
    if (!fatimages::HaveTools())
        SKIP_OR_FAIL() << "mkfs.fat, sfdisk or mtools is not installed";
    imagetools::TempDir dir;
    const std::string image = dir.File("card.img");
    ASSERT_TRUE(fatimages::MakeCard16(image));
    constexpr std::int64_t kMark = 40 * 1024 * 1024 - 3;
    imagetools::PatchFile(image, kMark, {'M', 'o', 'r', 'v', 'a', 'n', 'e'});
    CTestDeviceLayer devices;
    devices.AddImage(3, image);
    CFatDisk disk;
    ASSERT_TRUE(disk.Probe("PHYSICALDRIVE3"));
    CDiskSearchSource source(disk);
    constexpr std::int64_t kVolume = 2048 * 512;
    constexpr std::int64_t kVolumeEnd = kVolume + 128992LL * 512;

    struct Expectation {
        const char* text;
        PatternEncoding encoding;
        SearchDirection direction;
        std::int64_t start;
        std::int64_t hit;
    };
    const Expectation expectations[] = {
        {"MKFS.FAT", PatternEncoding::AsciiIgnoringCase, SearchDirection::Forward, 0, kVolume + 3},
        {"CARD16", PatternEncoding::CodePage932, SearchDirection::Forward, 0, kVolume + 43},
        {"MORVANE", PatternEncoding::AsciiIgnoringCase, SearchDirection::Forward, kVolume + 3, kMark},
        {"Morvane", PatternEncoding::CodePage932, SearchDirection::Backward, INT64_MAX, kMark},
        {"4D 6F ?? 76", PatternEncoding::HexBytes, SearchDirection::Backward, kVolumeEnd, kMark},
    };
    for (const Expectation& e : expectations) {
        CSearcher searcher(source, ParsePattern(e.text, e.encoding), kVolume, kVolumeEnd, e.direction, e.start);
        EXPECT_EQ(RunToEnd(searcher), SearchState::Found) << e.text;
        EXPECT_EQ(searcher.GetHit(), e.hit) << e.text;
    }
    CSearcher outside(source, ParsePattern("Morvane", PatternEncoding::CodePage932), kVolume, kMark + 6, SearchDirection::Forward, 0);
    EXPECT_EQ(RunToEnd(outside), SearchState::NotFound);
    EXPECT_EQ(devices.CountOpenHandles(), 0);
}

}  // namespace
