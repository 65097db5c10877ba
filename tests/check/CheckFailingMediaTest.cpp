// A card whose reads fail, on the tests' FUSE file system: every sector
// that cannot be read is a finding, and the check goes on past it to the
// faults behind.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CheckedImage.h"
#include "SampleCards.h"
#include "tests/support/ImageTools.h"
#include "tests/support/SkipOrFail.h"
#include "tests/ui/SlowMedia.h"

namespace {

TEST(FailingCard, EveryUnreadableSectorIsAFindingAndTheCheckGoesOn)
{
    if (::geteuid() != 0)
        SKIP_OR_FAIL() << "FUSE mounts need root";
    if (!samplecards::HaveTools(samplecards::Card::kFat16))
        SKIP_OR_FAIL() << "mkfs.fat, fsck.fat and mtools are needed";
    const imagetools::TempDir dir;
    const std::string image = dir.File("card.img");
    ASSERT_TRUE(samplecards::Make(samplecards::Card::kFat16, image)) << imagetools::LastFailure();
    samplecards::CardBytes card(imagetools::ReadFile(image));
    ASSERT_TRUE(card.Valid());
    // Behind the failing sectors, in the root, which is read after FAT1: a
    // file whose size is wrong.
    const std::int64_t small = card.FindShortEntry(card.Root(), "SMALL   TXT");
    const std::int64_t folder = card.FindShortEntry(card.Root(), "FOLDER     ");
    ASSERT_GE(small, 0);
    ASSERT_GE(folder, 0);
    card.PutLe(small + 28, 100000, 4);
    imagetools::WriteFile(image, card.Bytes());

    // FAT1's second sector, and the whole of FOLDER's one cluster.
    const std::int64_t fatSector = card.Fat1() / 512 + 1;
    const std::int64_t folderSector = card.ClusterAddress(card.EntryCluster(folder)) / 512;
    const std::int64_t folderSectors = card.ClusterBytes() / 512;
    SlowMount mount(image, dir.File("mnt"),
                    {"eio:" + std::to_string(fatSector) + "-" + std::to_string(fatSector),
                     "eio:" + std::to_string(folderSector) + "-" + std::to_string(folderSector + folderSectors - 1)});
    if (!mount.Mounted())
        SKIP_OR_FAIL() << mount.Reason();

    const CheckedImage checked = CheckImage(mount.File());
    ASSERT_TRUE(checked.probed);
    EXPECT_TRUE(checked.done);
    EXPECT_EQ(ListFault(checked), "");
    std::vector<std::int64_t> failing = {fatSector};
    for (std::int64_t s = folderSector; s < folderSector + folderSectors; ++s)
        failing.push_back(s);
    for (const std::int64_t sector : failing) {
        const std::int64_t at = sector * 512;
        bool found = false;
        for (const CheckFinding& f : checked.findings)
            found = found || (f.kind == "unreadable" && f.address <= at && at < f.address + std::max<std::int64_t>(f.length, 1));
        EXPECT_TRUE(found) << "sector " << sector << " is no unreadable finding:\n" << Dump(checked.findings);
    }
    // A finding of the kind for good sectors is none.
    for (const CheckFinding& f : checked.findings) {
        if (f.kind != "unreadable")
            continue;
        for (std::int64_t at = f.address; at < f.address + f.length; at += 512)
            EXPECT_NE(std::find(failing.begin(), failing.end(), at / 512), failing.end()) << Dump({f});
    }
    bool sizeFound = false;
    for (const CheckFinding& f : checked.findings)
        sizeFound = sizeFound || (f.kind == "size_chain_mismatch" && f.address == small);
    EXPECT_TRUE(sizeFound) << "the check stopped at the failing sectors:\n" << Dump(checked.findings);
}

}  // namespace
