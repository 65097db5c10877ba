// Mapfiles that GNU ddrescue itself writes while it rescues a card whose
// reads fail, on the tests' FUSE file system: read back with the totals that
// ddrescuelog -t shows, and the failed sectors named among the files hit;
// and the two-step recovery, ddrescue -m on the domain mapfiles that Morvane
// writes from the failing card itself.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Ddrescue.h"
#include "mapfile/AffectedFiles.h"
#include "mapfile/DomainMapfile.h"
#include "mapfile/MapfileReader.h"
#include "mapfile/MapfileWriter.h"
#include "tests/files/WalkImages.h"
#include "tests/support/ImageTools.h"
#include "tests/support/SkipOrFail.h"
#include "tests/ui/SlowMedia.h"

namespace {

using S = MapfileStatus;

struct RescueCase {
    const char* name;
    std::vector<std::string> options;
    S expected;  // a status the mapfile must hold
};
void PrintTo(const RescueCase& rescue, std::ostream* out)
{
    *out << rescue.name;
}

// Each stops ddrescue at another phase: the full run leaves bad sectors,
// one without scraping leaves non-scraped blocks, one without trimming
// non-trimmed ones, and one cut short leaves blocks not tried.
const RescueCase kRescues[] = {
    {"Full", {}, S::kBadSector},
    {"NoScrape", {"--no-scrape"}, S::kNonScraped},
    {"NoTrimNoScrape", {"--no-trim", "--no-scrape"}, S::kNonTrimmed},
    {"StoppedAt600KiB", {"--size=600Ki"}, S::kNonTried},
};

class DdrescueOnFailingMedia : public testing::TestWithParam<RescueCase> {};

TEST_P(DdrescueOnFailingMedia, MapfileReadsWithDdrescuelogsTotals)
{
    if (::geteuid() != 0)
        SKIP_OR_FAIL() << "FUSE mounts need root";
    if (!ddrescue::HaveTools() || !imagetools::HaveTools({"mkfs.fat", "mcopy"}))
        SKIP_OR_FAIL() << "ddrescue, ddrescuelog (Debian's gddrescue), mkfs.fat and mtools are needed";
    imagetools::TempDir dir;
    // Under a million bytes, so that ddrescuelog shows every total to the byte.
    const std::string image = dir.File("card.img");
    ASSERT_TRUE(walkimages::MakeFatSample(image, {"-F", "12", "-s", "1", "-r", "112", "960"}))
        << imagetools::LastFailure();
    walkimages::ImageWalk walked(image);
    ASSERT_TRUE(walked.Walked());
    // Sectors in FAT1, in the root and in the data area.
    SlowMount mount(image, dir.File("mnt"), {"eio:2-3", "eio:20-20", "eio:200-263", "eio:700-701"});
    if (!mount.Mounted())
        SKIP_OR_FAIL() << mount.Reason();

    const std::string map = dir.File("rescue.map");
    std::vector<std::string> command{"ddrescue", "-q"};
    command.insert(command.end(), GetParam().options.begin(), GetParam().options.end());
    command.insert(command.end(), {mount.File(), dir.File("rescued.img"), map});
    ASSERT_TRUE(imagetools::Run(command)) << imagetools::LastFailure();

    CMapfile mapfile;
    MapfileError error;
    const std::string text = imagetools::ReadText(map);
    ASSERT_TRUE(ReadMapfile(text, mapfile, error)) << error.message << "\n" << text;
    std::map<MapfileStatus, ddrescue::ShownTotal> shown;
    ASSERT_TRUE(ddrescue::ShowStatus(map, shown)) << imagetools::LastFailure();
    EXPECT_EQ(ddrescue::OurTotals(mapfile), shown) << text;
    EXPECT_GT(mapfile.GetTotal(GetParam().expected).bytes, 0) << text;
    for (const std::int64_t sector : {2, 3, 20, 200, 263, 700, 701})
        EXPECT_NE(mapfile.GetStatusAt(sector * 512), S::kFinished) << "sector " << sector << "\n" << text;

    // FAT1 is hit wherever ddrescue stopped, and so is whatever owns
    // sector 700 when the rescue got that far.
    AffectedList list;
    const VolumeFacts facts = walked.Disk().GetVolumeFacts();
    ASSERT_TRUE(AffectedFiles(walked.Walk(), facts, mapfile, list));
    bool fat1 = false;
    for (const AffectedItem& item : list.items)
        fat1 = fat1 || (item.isRegion && item.region.kind == RegionKind::kFat && item.region.index == 1);
    EXPECT_TRUE(fat1);
}

INSTANTIATE_TEST_SUITE_P(Phases, DdrescueOnFailingMedia, testing::ValuesIn(kRescues),
                         [](const auto& info) { return std::string(info.param.name); });

// The README's recovery: the metadata first, then what files use, then the
// rest, each a ddrescue -m run on a domain mapfile that Morvane made by
// walking the failing card (its failing sectors lie in a file). After the
// first step the rescued image's metadata is the card's; after the last only
// the failing sectors are missing, and Morvane names the file they hit.
TEST(TwoStepRecovery, DomainMapfilesOfAFailingCardRescueItsMetadataFirst)
{
    if (::geteuid() != 0)
        SKIP_OR_FAIL() << "FUSE mounts need root";
    if (!ddrescue::HaveTools() || !imagetools::HaveTools({"mkfs.fat", "mcopy"}))
        SKIP_OR_FAIL() << "ddrescue, ddrescuelog (Debian's gddrescue), mkfs.fat and mtools are needed";
    imagetools::TempDir dir;
    const std::string image = dir.File("card.img");
    ASSERT_TRUE(walkimages::MakeFatSample(image, {"-F", "12", "-s", "1", "-r", "112", "960"}))
        << imagetools::LastFailure();
    // Two sectors inside FRAG.TXT, which spans several clusters.
    std::int64_t failing = 0;
    {
        walkimages::ImageWalk plain(image);
        ASSERT_TRUE(plain.Walked());
        const long row = walkimages::FindRow(plain.Walk(), "FRAG.TXT");
        ASSERT_GT(row, 0);
        const std::uint32_t cluster = walkimages::ClustersOf(plain.Walk(), static_cast<std::size_t>(row)).at(1);
        failing = (plain.Layout().dataStart + std::int64_t{cluster - 2} * plain.Layout().clusterSize) / 512;
    }
    SlowMount mount(image, dir.File("mnt"),
                    {"eio:" + std::to_string(failing) + "-" + std::to_string(failing + 1)});
    if (!mount.Mounted())
        SKIP_OR_FAIL() << mount.Reason();

    walkimages::ImageWalk card(mount.File());
    ASSERT_TRUE(card.Walked());
    const VolumeFacts facts = card.Disk().GetVolumeFacts();
    const std::vector<std::uint8_t> source = imagetools::ReadFile(image);
    const std::string rescued = dir.File("rescued.img"), rescueMap = dir.File("rescue.map");
    CMapfile metadata;
    for (const DomainStage stage : {DomainStage::kMetadata, DomainStage::kUsed}) {
        CMapfile domain;
        ASSERT_TRUE(DomainMapfile(card.Walk(), facts, stage, domain));
        const std::string domainPath = dir.File(stage == DomainStage::kMetadata ? "metadata.map" : "used.map");
        const std::string text = WriteMapfile(domain);
        imagetools::WriteFile(domainPath, std::vector<std::uint8_t>(text.begin(), text.end()));
        ASSERT_TRUE(imagetools::Run({"ddrescue", "-q", "-m", domainPath, mount.File(), rescued, rescueMap}))
            << imagetools::LastFailure();
        if (stage == DomainStage::kMetadata)
            metadata = domain;
    }
    // The metadata came over whole in the first step.
    std::vector<std::uint8_t> copy = imagetools::ReadFile(rescued);
    copy.resize(source.size());
    for (const MapfileBlock& block : metadata.GetBlocks()) {
        if (block.status == MapfileStatus::kFinished) {
            EXPECT_TRUE(std::equal(source.begin() + block.pos, source.begin() + block.End(), copy.begin() + block.pos))
                << "the metadata at 0x" << std::hex << block.pos;
        }
    }

    // The rest, without a domain; only the failing sectors stay unread.
    ASSERT_TRUE(imagetools::Run({"ddrescue", "-q", mount.File(), rescued, rescueMap})) << imagetools::LastFailure();
    CMapfile rescue;
    MapfileError error;
    ASSERT_TRUE(ReadMapfile(imagetools::ReadText(rescueMap), rescue, error)) << error.message;
    EXPECT_EQ(rescue.GetTotal(MapfileStatus::kFinished).bytes, static_cast<std::int64_t>(source.size()) - 2 * 512);
    EXPECT_EQ(rescue.GetStatusAt(failing * 512), MapfileStatus::kBadSector);

    AffectedList list;
    ASSERT_TRUE(AffectedFiles(card.Walk(), facts, rescue, list));
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_FALSE(list.items[0].isRegion);
    EXPECT_EQ(walkimages::Utf8Path(card.Walk(), list.items[0].row), "FRAG.TXT");
    EXPECT_EQ(list.items[0].bytes, 2 * 512);
}

}  // namespace
