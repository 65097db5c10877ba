// A file saved across sectors that cannot be read, from an image on the
// tests' FUSE file system that fails them with EIO: those bytes are saved as
// zeros (never as what a buffer held before), listed in the report and the
// mapfile, and the file is marked incomplete; read from the image file and
// from a read-only loop device over it, as a failing card in a reader.
// Needs root for FUSE and the loop device.
#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <memory>
#include <string>

#include "ExportRun.h"
#include "RecoverImages.h"
#include "tests/mapfile/Ddrescue.h"
#include "tests/support/ImageTools.h"
#include "tests/support/SkipOrFail.h"
#include "tests/ui/SlowMedia.h"

namespace {

using namespace exportrun;
using namespace recoverimages;

struct Medium {
    const char* name;
    bool loopDevice;
};

const Medium kMedia[] = {{"ImageFile", false}, {"LoopDevice", true}};

class FailingMediaExport : public testing::TestWithParam<Medium> {};

TEST_P(FailingMediaExport, UnreadableSectorsAreZerosListedAndIncomplete)
{
    if (!imagetools::HaveTools({"mkfs.fat", "mcopy", "setsid", "python3"}))
        SKIP_OR_FAIL() << "dosfstools, mtools, setsid and python3 are needed";
    imagetools::TempDir dir;
    const std::string image = dir.File("card.img");
    ASSERT_TRUE(walkimages::MakeFatSample(image, {"-F", "16", "-s", "2", "-r", "512", "16384"}))
        << imagetools::LastFailure();
    // Two sectors in FRAG.TXT's second piece, behind AFTER.TXT: the third
    // cluster of that piece, whole.
    std::int64_t bad = 0;
    {
        walkimages::ImageWalk walked(image);
        ASSERT_TRUE(walked.Walked());
        const long row = walkimages::FindRow(walked.Walk(), "FRAG.TXT");
        ASSERT_GE(row, 0);
        const auto runs = walked.Walk().GetRuns(static_cast<std::size_t>(row));
        ASSERT_EQ(runs.size(), 2U);
        ASSERT_GE(runs[1].count, 4U);
        bad = walked.Walk().GetGeometry().ClusterAddress(runs[1].first + 2);
        ASSERT_EQ(walked.Walk().GetGeometry().clusterSize, 1024);
    }
    const std::int64_t badSector = bad / 512;
    SlowMount mount(image, dir.File("mnt"),
                    {"eio:" + std::to_string(badSector) + "-" + std::to_string(badSector + 1)});
    if (!mount.Mounted())
        SKIP_OR_FAIL() << mount.Reason();
    std::string drive = mount.File();
    std::unique_ptr<Loop> loop;
    if (GetParam().loopDevice) {
        loop = std::make_unique<Loop>(mount.File());
        if (!loop->Attached())
            SKIP_OR_FAIL() << loop->Reason();
        drive = loop->Device();
    }

    const std::string to = dir.File("out");
    const Outcome run = RunExport(Quote(drive) + " --to " + Quote(to) + " FRAG.TXT AFTER.TXT");
    EXPECT_EQ(run.status, 1) << "an incomplete file: " << run.err;
    std::map<std::string, std::vector<std::string>> lines;
    for (const std::string& line : Lines(run.out))
        lines[Fields(line)[0]] = Fields(line);
    ASSERT_EQ(lines.count("FRAG.TXT"), 1U) << run.out;
    EXPECT_EQ(lines["FRAG.TXT"][3], "1024") << "the unreadable bytes";
    EXPECT_EQ(lines["AFTER.TXT"][3], "0");

    // The file's bytes where they could be read, zeros where they could not.
    std::vector<std::uint8_t> expected = Seq(3000);
    {
        walkimages::ImageWalk walked(image);
        const long row = walkimages::FindRow(walked.Walk(), "FRAG.TXT");
        std::int64_t offset = 0;
        for (const ClusterRun& r : walked.Walk().GetRuns(static_cast<std::size_t>(row))) {
            const std::int64_t start = walked.Walk().GetGeometry().ClusterAddress(r.first);
            if (bad >= start && bad < start + r.count * 1024) {
                offset += bad - start;
                break;
            }
            offset += r.count * 1024;
        }
        std::fill_n(expected.begin() + offset, 1024, 0);
    }
    const std::vector<std::uint8_t> saved = imagetools::ReadFile(to + "/FRAG.TXT");
    EXPECT_EQ(saved.size(), expected.size());
    EXPECT_TRUE(saved == expected) << "not the readable bytes with zeros in the unreadable sectors";
    EXPECT_EQ(imagetools::ReadFile(to + "/AFTER.TXT"), Bytes("x\r\n"));

    const Report report = ReadReport(to + "/morvane-report.json");
    ASSERT_TRUE(report.parsed) << imagetools::LastFailure();
    bool found = false;
    for (const ReportedFile& file : report.files) {
        if (file.path != "FRAG.TXT")
            continue;
        found = true;
        EXPECT_FALSE(file.complete);
        EXPECT_EQ(file.unreadableBytes, 1024U);
        ASSERT_EQ(file.unreadable.size(), 1U);
        EXPECT_EQ(file.unreadable[0], std::make_pair(bad, std::int64_t{1024}));
    }
    EXPECT_TRUE(found);
    if (ddrescue::HaveTools()) {
        std::map<MapfileStatus, ddrescue::ShownTotal> totals;
        ASSERT_TRUE(ddrescue::ShowStatus(to + "/" + report.mapfile, totals)) << imagetools::LastFailure();
        EXPECT_EQ(totals[MapfileStatus::kBadSector], (ddrescue::ShownTotal{"1024 B", 1}));
    }
}

INSTANTIATE_TEST_SUITE_P(Media, FailingMediaExport, testing::ValuesIn(kMedia),
                         [](const testing::TestParamInfo<Medium>& info) { return std::string(info.param.name); });

}  // namespace
