// Faults of the chains and folders, each shown by a byte or two: on a tiny
// hand-made volume, and patched into a real image made by mtools.
#include <gtest/gtest.h>

#include "TinyVolume.h"
#include "WalkImages.h"
#include "files/CMemoryWalkSource.h"
#include "tests/support/ImageTools.h"

namespace {

// The source is declared before the walk, so it is destroyed after it and outlives the walk that
// was started on it.
struct Walked {
    CMemoryWalkSource source;
    CFileWalk walk;
    // Takes the bytes by value: a test's volume must be finished before this is built, because
    // later changes to the TinyVolume don't reach the source.
    explicit Walked(std::vector<std::uint8_t> bytes) : source(std::move(bytes), TinyVolume::kSector) {}
    // Returns void because ASSERT_TRUE needs that. A failed Start ends only Run itself, and the
    // calling test goes on with whatever rows the walk has.
    void Run()
    {
        ASSERT_TRUE(walk.Start(source, TinyVolume::Layout()));
        while (walk.Step()) {
        }
    }
    // Compares the path as the walk keeps it, without conversion, and returns the first match. The
    // result is signed so that -1 can mean "not listed"; check it before casting it to an index.
    long Find(const char* path) const
    {
        for (std::size_t i = 0; i < walk.GetRowCount(); ++i)
            if (walk.GetPath(i) == path)
                return static_cast<long>(i);
        return -1;
    }
};

// One volume and what the walk must say of one of its rows. `make` is a plain function pointer, so
// the lambdas in the table can't capture anything; `clusters` is in chain order.
struct FaultCase {
    const char* name;
    void (*make)(TinyVolume&);
    const char* path;
    FileState state;
    std::vector<std::uint32_t> clusters;
};

// Clusters are 512 bytes and 62 is the last, which gives the numbers here. A size of 1537 needs
// four clusters, so a chain of two ends early; 63 is the first number beyond the volume. A deleted
// file of 1500 bytes is guessed as three clusters from its first, and one of 5000 would need ten
// from 61 but only 61 and 62 exist.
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
                         // Cluster 3 already belongs to A.TXT when B.TXT's chain 4-3 reaches it,
                         // so B.TXT keeps only 4.
                         v.RootEntry("B       TXT", 0x20, 4, 1024); v.SetFat(4, 3); },
     "B.TXT", FileState::kCrossLinked, {4}},
    {"CrossLinkTheEarlier",
     [](TinyVolume& v) { v.RootEntry("A       TXT", 0x20, 2, 1024); v.Chain({2, 3});
                         // The same volume as the case before, judged by its other row: A.TXT
                         // keeps both clusters but must be marked too, although its own chain is
                         // whole and was met first.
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
                         // The entry inside D names cluster 5, D's own, as its first. The row is
                         // still listed, but with no clusters, and the walk must not go down into
                         // it again.
                         v.Entry(TinyVolume::ClusterAt(5), "LOOP       ", 0x10, 5, 0); },
     "D/LOOP", FileState::kFolderMetTwice, {}},
    {"FolderWithoutCluster", [](TinyVolume& v) { v.RootEntry("D          ", 0x10, 0, 0); },
     "D", FileState::kChainEndsEarly, {}},
};

class WalkFault : public testing::TestWithParam<FaultCase> {};

// Builds the case's volume, walks it and compares one row. Other rows of the volume aren't
// checked, which is why the cross link needs two cases.
TEST_P(WalkFault, StateAndClusters)
{
    TinyVolume volume;
    GetParam().make(volume);
    Walked w(volume.bytes);
    w.Run();
    const long row = w.Find(GetParam().path);
    // Has to stop the test here: -1 cast to std::size_t below would be a huge row number.
    ASSERT_GE(row, 0) << GetParam().path << " is not listed";
    EXPECT_EQ(w.walk.GetRow(static_cast<std::size_t>(row)).state, GetParam().state);
    EXPECT_EQ(walkimages::ClustersOf(w.walk, static_cast<std::size_t>(row)), GetParam().clusters);
}

// The case's name becomes part of the test's name, so GoogleTest wants it unique and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(TinyVolumes, WalkFault, testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WalkFolders, StopAtTheEndMarkerAndSkipDotEntriesAndLabels)
{
    TinyVolume v;
    v.RootEntry("LABEL      ", 0x08, 0, 0);
    v.RootEntry("D          ", 0x10, 5, 0);
    v.SetFat(5, 0xFFF);
    // Entries are 32 bytes each, so the three in D's cluster stand at offsets 0, 32 and 64.
    v.Entry(TinyVolume::ClusterAt(5), ".          ", 0x10, 5, 0);
    v.Entry(TinyVolume::ClusterAt(5) + 32, "..         ", 0x10, 0, 0);
    v.Entry(TinyVolume::ClusterAt(5) + 64, "IN      TXT", 0x20, 0, 0);
    v.rootSlot++;  // an entry of zeros: the root ends here
    // Lands in slot 3, behind the zeros of slot 2. If the walk read on past the end marker, this
    // file would be a fourth row.
    v.RootEntry("HIDDEN  TXT", 0x20, 0, 0);
    Walked w(v.bytes);
    w.Run();
    // Row 0 comes before the first listed entry, so D and D/IN.TXT make three. A label, a dot
    // entry or HIDDEN.TXT let through would raise the count.
    ASSERT_EQ(w.walk.GetRowCount(), 3U);
    EXPECT_EQ(w.walk.GetPath(1), "D");
    EXPECT_EQ(w.walk.GetPath(2), "D/IN.TXT");
}

TEST(WalkFolders, UnreadableSectorsAreSkippedAndCountedOnce)
{
    TinyVolume v;
    v.RootEntry("D          ", 0x10, 5, 0);
    // D spans two clusters so that one can fail while the chain still leads to the other.
    v.Chain({5, 6});
    v.Entry(TinyVolume::ClusterAt(5), "LOST    TXT", 0x20, 0, 0);
    v.Entry(TinyVolume::ClusterAt(6), "FOUND   TXT", 0x20, 0, 0);
    v.RootEntry("B       TXT", 0x20, 0, 0);
    Walked w(v.bytes);
    // Cluster 5 begins at byte 1536 + 3 * 512 = 3072 and is a single sector. The mark goes on the
    // walk's own source and must be set before Run.
    w.source.MarkUnreadable(TinyVolume::ClusterAt(5));
    w.Run();
    EXPECT_EQ(w.Find("D/LOST.TXT"), -1);
    // The failed sector costs only the entries in it: the rest of D and the rest of the root are
    // still listed.
    EXPECT_GE(w.Find("D/FOUND.TXT"), 0);
    EXPECT_GE(w.Find("B.TXT"), 0);
    EXPECT_EQ(w.walk.GetProgress().unreadableSectors, 1U);
}

TEST(WalkFolders, LongNamesNeedTheirChecksumAndSequence)
{
    TinyVolume v;
    // "Ab" as one long-name piece for "AB", then one whose checksum is wrong.
    auto piece = [&](std::uint8_t checksum) {
        // Takes the next root slot, so a piece must be written directly before the short entry it
        // names.
        std::uint8_t* e = v.bytes.data() + TinyVolume::kRoot + 32 * v.rootSlot++;
        // Characters behind the name's terminating zero are filled with 0xFFFF in a long-name
        // entry, so only the used fields are set below.
        std::memset(e, 0xFF, 32);
        // 0x40 marks the last piece and the low bits give its number: a name in one piece is 0x41.
        e[0] = 0x41;
        e[1] = 'A'; e[2] = 0; e[3] = 'b'; e[4] = 0; e[5] = 0; e[6] = 0;
        // Attribute 0x0F tells a long-name piece from a file's entry; byte 13 ties it to the short
        // name by checksum.
        e[11] = 0x0F; e[12] = 0; e[13] = checksum; e[26] = 0; e[27] = 0;
    };
    // The checksum turns the sum right by one bit and adds the next of the 11 name bytes, modulo
    // 256. After 'A' it is 0x41; turned that is 0xA0, and adding 'B' (0x42) gives 0xE2.
    std::uint8_t sum = 0;
    for (const char c : std::string("AB         "))
        sum = static_cast<std::uint8_t>(((sum & 1) << 7) + (sum >> 1) + static_cast<std::uint8_t>(c));
    piece(sum);
    v.RootEntry("AB         ", 0x20, 0, 0);
    // Off by one, so this piece doesn't match the entry behind it and the walk must fall back to
    // the short name.
    piece(static_cast<std::uint8_t>(sum + 1));
    v.RootEntry("AB         ", 0x20, 0, 0);
    Walked w(v.bytes);
    w.Run();
    ASSERT_EQ(w.walk.GetRowCount(), 3U);
    EXPECT_EQ(w.walk.GetPath(1), "Ab");
    EXPECT_EQ(w.walk.GetPath(2), "AB");
}

// The same faults patched into a real FAT16 image: fls cannot judge them,
// so the expected states are written out.
struct PatchCase {
    // Also selects the patch in ShowsTheFault, where a name other than CrossLink or ChainLoop gets
    // the folder patch.
    const char* name;
    const char* patchedPath;
    FileState state;
};

class PatchedImage : public testing::TestWithParam<PatchCase> {};

// Looks at every 32nd byte of the whole image for the 11-byte name and takes the first match,
// without following folders. `entry` is left at the match's byte offset for patching; without a
// match the result is 0.
std::uint32_t FirstCluster(const std::vector<std::uint8_t>& image, const char* name83, std::size_t& entry)
{
    for (entry = 0; entry + 32 <= image.size(); entry += 32)
        if (std::memcmp(image.data() + entry, name83, 11) == 0)
            return image[entry + 26] | image[entry + 27] << 8;
    return 0;
}

TEST_P(PatchedImage, ShowsTheFault)
{
    imagetools::TempDir dir;
    const std::string image = dir.File("patched.img");
    ASSERT_TRUE(walkimages::MakeFatSample(image, {"-F", "16", "-s", "1", "-r", "512", "-f", "2", "8192"}));
    std::vector<std::uint8_t> bytes = imagetools::ReadFile(image);
    // FAT16: reserved 1 sector, FATs of 32 sectors each (mkfs.fat's choice
    // for 16384 sectors), found from the boot record.
    const std::size_t fat1 = static_cast<std::size_t>(bytes[14] | bytes[15] << 8) * 512;
    // The FAT's length in sectors is at bytes 22 and 23, low byte first; the second FAT begins
    // that far behind the first.
    const std::size_t fatSize = static_cast<std::size_t>(bytes[22] | bytes[23] << 8) * 512;
    auto setFat = [&](std::uint32_t n, std::uint16_t value) {
        // Both FATs get the same value, so the fault shows whichever copy is read and the two
        // don't differ.
        for (int k = 0; k < 2; ++k) {
            bytes[fat1 + k * fatSize + 2 * n] = static_cast<std::uint8_t>(value);
            bytes[fat1 + k * fatSize + 2 * n + 1] = static_cast<std::uint8_t>(value >> 8);
        }
    };
    // Follows the first FAT to the file's last cluster. It must run before a loop is patched in,
    // as it would never leave a looping chain; in the calls below the argument is worked out
    // before setFat writes.
    auto last = [&](std::uint32_t n) {
        while (true) {
            const std::uint32_t next = bytes[fat1 + 2 * n] | bytes[fat1 + 2 * n + 1] << 8;
            if (next < 2 || next >= 0xFFF0)
                return n;
            n = next;
        }
    };
    std::size_t entry = 0;
    const std::uint32_t readme = FirstCluster(bytes, "README  TXT", entry);
    const std::uint32_t frag = FirstCluster(bytes, "FRAG    TXT", entry);
    const std::string name = GetParam().name;
    if (name == "CrossLink") {
        // FRAG.TXT's end mark is replaced by a link into README.TXT, so the two chains share
        // README.TXT's clusters.
        setFat(last(frag), static_cast<std::uint16_t>(readme));
    } else if (name == "ChainLoop") {
        setFat(last(frag), static_cast<std::uint16_t>(frag));
    } else {
        const std::uint32_t dcim = FirstCluster(bytes, "DCIM       ", entry);
        // Called only to set `entry`, and after the search for DCIM, which sets it too. 100CANON
        // then gets DCIM's first cluster and so seems to contain its own parent.
        FirstCluster(bytes, "100CANON   ", entry);
        bytes[entry + 26] = static_cast<std::uint8_t>(dcim);
        bytes[entry + 27] = static_cast<std::uint8_t>(dcim >> 8);
    }
    imagetools::WriteFile(image, bytes);
    walkimages::ImageWalk walked(image);
    ASSERT_TRUE(walked.Walked());
    const long row = walkimages::FindRow(walked.Walk(), GetParam().patchedPath);
    ASSERT_GE(row, 0);
    EXPECT_EQ(walked.Walk().GetRow(static_cast<std::size_t>(row)).state, GetParam().state);
    // The folder met twice is listed once: nothing under it.
    if (name == "FolderLoop") {
        EXPECT_EQ(walkimages::FindRow(walked.Walk(), "DCIM/100CANON/100CANON"), -1);
    }
}

const PatchCase kPatches[] = {
    {"CrossLink", "FRAG.TXT", FileState::kCrossLinked},
    {"ChainLoop", "FRAG.TXT", FileState::kChainLoops},
    {"FolderLoop", "DCIM/100CANON", FileState::kFolderMetTwice},
};

INSTANTIATE_TEST_SUITE_P(Fat16, PatchedImage, testing::ValuesIn(kPatches),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
