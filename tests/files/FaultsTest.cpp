// Faults of the chains and folders, each shown by a byte or two: on a tiny
// hand-made volume, and patched into a real image made by mtools.
#include <gtest/gtest.h>

#include <cstring>

#include "TinyVolume.h"
#include "WalkImages.h"
#include "files/CMemoryWalkSource.h"
#include "tests/support/ImageTools.h"

namespace {

// Holds a volume in memory together with the walk over it. Nothing is read until Run, so a test
// can still mark sectors of `source` unreadable after building this. Members are destroyed in
// reverse order, so `walk` goes before the `source` it was started on.
struct Walked {
    CMemoryWalkSource source;
    CFileWalk walk;
    explicit Walked(std::vector<std::uint8_t> bytes) : source(std::move(bytes), TinyVolume::kSector) {}
    // ASSERT_TRUE needs a function returning void, so the start is checked here and not in the
    // constructor. A failure leaves Run but not the test that called it.
    void Run()
    {
        ASSERT_TRUE(walk.Start(source, TinyVolume::Layout()));
        // Step does the work inside the condition and returns false when there is nothing more to
        // do.
        while (walk.Step()) {
        }
    }
    // Compares the path as the walk gives it, without the conversion to UTF-8 that
    // walkimages::FindRow makes. Gives -1 when no row has the path, so callers check the sign
    // before casting to an index.
    long Find(const char* path) const
    {
        for (std::size_t i = 0; i < walk.GetRowCount(); ++i)
            if (walk.GetPath(i) == path)
                return static_cast<long>(i);
        return -1;
    }
};

// One fault: `make` writes it into an empty volume, then the row at `path` must have this state
// and exactly these clusters, in chain order.
struct FaultCase {
    const char* name;
    void (*make)(TinyVolume&);
    const char* path;
    FileState state;
    std::vector<std::uint32_t> clusters;
};

// Sizes count in clusters of 512 bytes: 1024 needs two and 1537 needs four, so a chain of two ends
// early. The first cluster number outside the volume is 63. A free cluster that a chain names is
// still listed, while a bad mark or a number out of range adds nothing. For deleted files the FAT
// is left at zero: 1500 bytes from cluster 6 give 6, 7 and 8, and 5000 bytes from 61 would need
// ten clusters but stop at 62.
const FaultCase kFaults[] = {
    {"WholeChain", [](TinyVolume& v) { v.RootEntry("A       TXT", 0x20, 2, 1024); v.Chain({2, 3}); },
     "A.TXT", FileState::kOk, {2, 3}},
    {"EndMarkBeforeTheSize", [](TinyVolume& v) { v.RootEntry("A       TXT", 0x20, 2, 1537); v.Chain({2, 3}); },
     "A.TXT", FileState::kChainEndsEarly, {2, 3}},
    {"FreeInTheChain", [](TinyVolume& v) { v.RootEntry("A       TXT", 0x20, 2, 1024); v.SetFat(2, 3); },
     "A.TXT", FileState::kChainEndsEarly, {2, 3}},
    {"BadInTheChain", [](TinyVolume& v) { v.RootEntry("A       TXT", 0x20, 2, 1024); v.SetFat(2, 0xFF7); },
     "A.TXT", FileState::kChainEndsEarly, {2}},
    {"NextBeyondTheVolume", [](TinyVolume& v) { v.RootEntry("A       TXT", 0x20, 2, 1024); v.SetFat(2, 63); },
     "A.TXT", FileState::kChainEndsEarly, {2}},
    {"FirstClusterBeyondTheVolume", [](TinyVolume& v) { v.RootEntry("A       TXT", 0x20, 63, 10); },
     "A.TXT", FileState::kChainEndsEarly, {}},
    {"ChainLoops", [](TinyVolume& v) { v.RootEntry("A       TXT", 0x20, 2, 1536); v.Chain({2, 3, 4}); v.SetFat(4, 3); },
     "A.TXT", FileState::kChainLoops, {2, 3, 4}},
    {"ChainPointsAtItself", [](TinyVolume& v) { v.RootEntry("A       TXT", 0x20, 2, 512); v.SetFat(2, 2); },
     "A.TXT", FileState::kChainLoops, {2}},
    {"CrossLinkTheLater",
     [](TinyVolume& v) { v.RootEntry("A       TXT", 0x20, 2, 1024); v.Chain({2, 3});
                         // B goes 4 -> 3, and 3 is already A's second cluster, so B keeps only 4.
                         v.RootEntry("B       TXT", 0x20, 4, 1024); v.SetFat(4, 3); },
     "B.TXT", FileState::kCrossLinked, {4}},
    {"CrossLinkTheEarlier",
     [](TinyVolume& v) { v.RootEntry("A       TXT", 0x20, 2, 1024); v.Chain({2, 3});
                         // The same volume seen from A: it is marked too, though it was listed
                         // first, and it keeps both its clusters.
                         v.RootEntry("B       TXT", 0x20, 4, 1024); v.SetFat(4, 3); },
     "A.TXT", FileState::kCrossLinked, {2, 3}},
    {"EmptyFileWithoutCluster", [](TinyVolume& v) { v.RootEntry("EMPTY   TXT", 0x20, 0, 0); },
     "EMPTY.TXT", FileState::kOk, {}},
    {"DeletedIsAGuessFromItsFirstCluster", [](TinyVolume& v) { v.RootEntry("\xe5OLD    BAK", 0x20, 6, 1500); },
     "_OLD.BAK", FileState::kDeleted, {6, 7, 8}},
    {"DeletedGuessCutAtTheVolumeEnd", [](TinyVolume& v) { v.RootEntry("\xe5OLD    BAK", 0x20, 61, 5000); },
     "_OLD.BAK", FileState::kDeleted, {61, 62}},
    {"FolderMetTwice",
     [](TinyVolume& v) { v.RootEntry("D          ", 0x10, 5, 0); v.SetFat(5, 0xFFF);
                         // The entry inside D names D's own cluster 5. Following it would list
                         // D/LOOP/LOOP and so on without end, so the row is kept but gets no
                         // clusters.
                         v.Entry(TinyVolume::ClusterAt(5), "LOOP       ", 0x10, 5, 0); },
     "D/LOOP", FileState::kFolderMetTwice, {}},
    {"FolderWithoutCluster", [](TinyVolume& v) { v.RootEntry("D          ", 0x10, 0, 0); },
     "D", FileState::kChainEndsEarly, {}},
};

class WalkFault : public testing::TestWithParam<FaultCase> {};

TEST_P(WalkFault, StateAndClusters)
{
    TinyVolume volume;
    GetParam().make(volume);
    // Walked gets a copy of the bytes, so the fault has to be written before this line.
    Walked w(volume.bytes);
    w.Run();
    const long row = w.Find(GetParam().path);
    // Has to end the test: -1 cast to std::size_t would be an enormous row number.
    ASSERT_GE(row, 0) << GetParam().path << " is not listed";
    EXPECT_EQ(w.walk.GetRow(static_cast<std::size_t>(row)).state, GetParam().state);
    EXPECT_EQ(walkimages::ClustersOf(w.walk, static_cast<std::size_t>(row)), GetParam().clusters);
}

// The case name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(TinyVolumes, WalkFault, testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// The end marker is an entry whose first byte is zero. The bytes of a new TinyVolume are zero, so
// a slot left unwritten is enough to end a folder.
TEST(WalkFolders, StopAtTheEndMarkerAndSkipDotEntriesAndLabels)
{
    TinyVolume v;
    v.RootEntry("LABEL      ", 0x08, 0, 0);
    v.RootEntry("D          ", 0x10, 5, 0);
    v.SetFat(5, 0xFFF);
    v.Entry(TinyVolume::ClusterAt(5), ".          ", 0x10, 5, 0);
    v.Entry(TinyVolume::ClusterAt(5) + 32, "..         ", 0x10, 0, 0);
    v.Entry(TinyVolume::ClusterAt(5) + 64, "IN      TXT", 0x20, 0, 0);
    v.rootSlot++;  // an entry of zeros: the root ends here
    v.RootEntry("HIDDEN  TXT", 0x20, 0, 0);
    Walked w(v.bytes);
    w.Run();
    // Row 0 comes before the entries of the volume, so three rows mean two entries: D and
    // D/IN.TXT. The label, a dot entry or HIDDEN.TXT would raise the count.
    ASSERT_EQ(w.walk.GetRowCount(), 3U);
    EXPECT_EQ(w.walk.GetPath(1), "D");
    EXPECT_EQ(w.walk.GetPath(2), "D/IN.TXT");
}

// D takes two clusters of one sector each, and only the first is unreadable. The walk has to go on
// to the second one and to the rest of the root. Taking the lost sector for zeros would look like
// the end marker and hide FOUND.TXT.
TEST(WalkFolders, UnreadableSectorsAreSkippedAndCountedOnce)
{
    TinyVolume v;
    v.RootEntry("D          ", 0x10, 5, 0);
    v.Chain({5, 6});
    v.Entry(TinyVolume::ClusterAt(5), "LOST    TXT", 0x20, 0, 0);
    v.Entry(TinyVolume::ClusterAt(6), "FOUND   TXT", 0x20, 0, 0);
    v.RootEntry("B       TXT", 0x20, 0, 0);
    Walked w(v.bytes);
    // Takes a byte position, here 1536 + 3 * 512 = 3072, and must come before Run, which does all
    // the reading.
    w.source.MarkUnreadable(TinyVolume::ClusterAt(5));
    w.Run();
    EXPECT_EQ(w.Find("D/LOST.TXT"), -1);
    EXPECT_GE(w.Find("D/FOUND.TXT"), 0);
    EXPECT_GE(w.Find("B.TXT"), 0);
    EXPECT_EQ(w.walk.GetProgress().unreadableSectors, 1U);
}

TEST(WalkFolders, LongNamesNeedTheirChecksumAndSequence)
{
    TinyVolume v;
    // "Ab" as one long-name piece for "AB", then one whose checksum is wrong.
    auto piece = [&](std::uint8_t checksum) {
        // Takes its slot from the same counter as RootEntry, so the short entry written next lands
        // directly behind its long-name piece, where the format wants it.
        std::uint8_t* e = v.bytes.data() + TinyVolume::kRoot + 32 * v.rootSlot++;
        std::memset(e, 0xFF, 32);
        // Sequence number 1 with the 0x40 flag of the last piece: the name has this one piece
        // only. The characters after it are UTF-16, low byte first, closed by a zero character,
        // and the 0xFF filling stays behind them.
        e[0] = 0x41;
        e[1] = 'A'; e[2] = 0; e[3] = 'b'; e[4] = 0; e[5] = 0; e[6] = 0;
        e[11] = 0x0F; e[12] = 0; e[13] = checksum; e[26] = 0; e[27] = 0;
    };
    // The checksum that ties a long name to its short one: rotate the byte right by one, then add
    // the next of the 11 characters. 'A' gives 0x41, which rotates to 0xA0, and adding 'B' gives
    // 0xE2. The std::string leaves out the literal's closing zero, which would otherwise count as
    // a twelfth character.
    std::uint8_t sum = 0;
    for (const char c : std::string("AB         "))
        sum = static_cast<std::uint8_t>(((sum & 1) << 7) + (sum >> 1) + static_cast<std::uint8_t>(c));
    piece(sum);
    v.RootEntry("AB         ", 0x20, 0, 0);
    // The cast keeps the sum within a byte, so 255 becomes 0 and still differs from the right
    // value.
    piece(static_cast<std::uint8_t>(sum + 1));
    v.RootEntry("AB         ", 0x20, 0, 0);
    Walked w(v.bytes);
    w.Run();
    ASSERT_EQ(w.walk.GetRowCount(), 3U);
    EXPECT_EQ(w.walk.GetPath(1), "Ab");
    // The wrong checksum costs the file only its long name: it is still listed, by its 8.3 name.
    EXPECT_EQ(w.walk.GetPath(2), "AB");
}

// The same faults patched into a real FAT16 image: fls cannot judge them,
// so the expected states are written out.

// The sample image's bytes, with what a patch needs to find its place: the
// FATs, from the boot record, and the directory entries by their 8.3 names.
struct SampleBytes {
    std::vector<std::uint8_t> bytes;
    // Both are in bytes, and stay 0 when the image is too short for a boot record.
    std::size_t fat1 = 0;
    std::size_t fatSize = 0;

    explicit SampleBytes(std::vector<std::uint8_t> image) : bytes(std::move(image))
    {
        if (bytes.size() < 512)
            return;
        // Both fields are 16 bits, low byte first, and count sectors of 512 bytes: one reserved
        // sector puts the first FAT at byte 512. FAT32 keeps its FAT size elsewhere, so this suits
        // FAT12 and FAT16 only.
        fat1 = static_cast<std::size_t>(bytes[14] | bytes[15] << 8) * 512;
        fatSize = static_cast<std::size_t>(bytes[22] | bytes[23] << 8) * 512;
    }
    // The first short entry with this name, at a multiple of 32 bytes; an
    // entry of a long name never matches, its byte 11 being 0x0F.
    bool FindEntry(const char* name83, std::size_t& entry) const
    {
        // Searches the whole image and not just the root, so 100CANON is found inside DCIM without
        // following a chain.
        for (entry = 0; entry + 32 <= bytes.size(); entry += 32)
            if (std::memcmp(bytes.data() + entry, name83, 11) == 0 && bytes[entry + 11] != 0x0F)
                return true;
        return false;
    }
    std::uint32_t FirstCluster(std::size_t entry) const { return bytes[entry + 26] | bytes[entry + 27] << 8; }
    void SetFirstCluster(std::size_t entry, std::uint32_t cluster)
    {
        bytes[entry + 26] = static_cast<std::uint8_t>(cluster);
        bytes[entry + 27] = static_cast<std::uint8_t>(cluster >> 8);
    }
    // Two bytes an entry, as on FAT16 only; `n` must be below fatSize / 2.
    std::uint32_t Fat(std::uint32_t n) const { return bytes[fat1 + 2 * n] | bytes[fat1 + 2 * n + 1] << 8; }
    // In both FATs.
    void SetFat(std::uint32_t n, std::uint32_t value)
    {
        // The second FAT begins right where the first ends, so the image must have been made with
        // two.
        for (std::size_t k = 0; k < 2; ++k) {
            bytes[fat1 + k * fatSize + 2 * n] = static_cast<std::uint8_t>(value);
            bytes[fat1 + k * fatSize + 2 * n + 1] = static_cast<std::uint8_t>(value >> 8);
        }
    }
    // The last cluster of the chain from `n`; false if it never ends within
    // the FAT, as it does on the unpatched sample.
    bool LastOfChain(std::uint32_t n, std::uint32_t& last) const
    {
        // A FAT of this size has fatSize / 2 entries, so a walk that takes more steps than that
        // must have come back to a cluster it had passed.
        for (std::size_t steps = 0; steps < fatSize / 2; ++steps) {
            const std::uint32_t next = Fat(n);
            // Free and reserved entries, bad marks and end marks all count as an end here; `n` is
            // then still the last cluster reached.
            if (next < 2 || next >= 0xFFF0) {
                last = n;
                return true;
            }
            n = next;
        }
        return false;
    }
};

// Each patch says whether it found the entries and chains it changes.
bool CrossLinkFragIntoReadme(SampleBytes& image)
{
    std::size_t readme = 0, frag = 0;
    std::uint32_t last = 0;
    // The order matters: FirstCluster(frag) may only be read once FindEntry has set `frag`.
    if (!image.FindEntry("README  TXT", readme) || !image.FindEntry("FRAG    TXT", frag) ||
        !image.LastOfChain(image.FirstCluster(frag), last))
        return false;
    // The link replaces the end mark, so it lies behind the file's own data: FRAG.TXT has 13893
    // bytes, which fill 28 clusters of 512, and the chain then runs on into README.TXT.
    image.SetFat(last, image.FirstCluster(readme));
    return true;
}

bool LoopFragOntoItsStart(SampleBytes& image)
{
    std::size_t frag = 0;
    std::uint32_t last = 0;
    if (!image.FindEntry("FRAG    TXT", frag) || !image.LastOfChain(image.FirstCluster(frag), last))
        return false;
    image.SetFat(last, image.FirstCluster(frag));
    return true;
}

bool Point100CanonAtDcim(SampleBytes& image)
{
    std::size_t dcim = 0, canon = 0;
    if (!image.FindEntry("DCIM       ", dcim) || !image.FindEntry("100CANON   ", canon))
        return false;
    // Only the folder's entry changes, not the FAT. Opening 100CANON now shows DCIM's contents,
    // with 100CANON among them again.
    image.SetFirstCluster(canon, image.FirstCluster(dcim));
    return true;
}

struct PatchCase {
    const char* name;
    bool (*patch)(SampleBytes& image);
    const char* patchedPath;
    FileState state;
    const char* notListed;  // a path the patch must not bring, or nullptr
};

class PatchedImage : public testing::TestWithParam<PatchCase> {};

TEST_P(PatchedImage, ShowsTheFault)
{
    const PatchCase& c = GetParam();
    imagetools::TempDir dir;
    const std::string image = dir.File("patched.img");
    // One sector a cluster, and two FATs, which SetFat relies on. The size in KiB has to come
    // last.
    ASSERT_TRUE(walkimages::MakeFatSample(image, {"-F", "16", "-s", "1", "-r", "512", "-f", "2", "8192"}))
        << imagetools::LastFailure();
    SampleBytes sample(imagetools::ReadFile(image));
    // Comes before the patch, which would find no chain in a FAT of size 0.
    ASSERT_GT(sample.fatSize, 0U) << "no boot record";
    ASSERT_TRUE(c.patch(sample)) << "the entries or chains to patch are not in the sample";
    // The patched bytes must be on disk before ImageWalk is built, since its constructor does the
    // whole walk.
    imagetools::WriteFile(image, sample.bytes);
    walkimages::ImageWalk walked(image);
    ASSERT_TRUE(walked.Walked());
    const long row = walkimages::FindRow(walked.Walk(), c.patchedPath);
    ASSERT_GE(row, 0);
    EXPECT_EQ(walked.Walk().GetRow(static_cast<std::size_t>(row)).state, c.state);
    if (c.notListed != nullptr) {
        EXPECT_EQ(walkimages::FindRow(walked.Walk(), c.notListed), -1);
    }
}

const PatchCase kPatches[] = {
    {"CrossLink", CrossLinkFragIntoReadme, "FRAG.TXT", FileState::kCrossLinked, nullptr},
    {"ChainLoop", LoopFragOntoItsStart, "FRAG.TXT", FileState::kChainLoops, nullptr},
    // The folder met twice is listed once: nothing under it.
    {"FolderLoop", Point100CanonAtDcim, "DCIM/100CANON", FileState::kFolderMetTwice, "DCIM/100CANON/100CANON"},
};

INSTANTIATE_TEST_SUITE_P(Fat16, PatchedImage, testing::ValuesIn(kPatches),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
