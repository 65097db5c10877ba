// Real cards with one fault each: the check finds it, of its kind and
// severity, at the byte of what is wrong, and fsck.fat or fsck.exfat agrees
// that a fault is there.
#include <gtest/gtest.h>

#include <string>

#include "CheckedImage.h"
#include "FaultCases.h"
#include "SampleCards.h"
#include "tests/support/ImageTools.h"
#include "tests/support/SkipOrFail.h"

namespace {

using faultcases::FaultCase;
using faultcases::Where;
using samplecards::Card;
using samplecards::CardBytes;

bool IsAt(const CheckFinding& f, const FaultCase& c, const Where& where)
{
    return f.kind == c.kind && f.address == where.address && (where.length == 0 || f.length == where.length);
}

class FaultyCard : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultyCard, IsFoundAtTheByteOfTheFault)
{
    const FaultCase& c = GetParam();
    if (!samplecards::HaveTools(c.card))
        SKIP_OR_FAIL() << "the tools of the card are not installed";
    const imagetools::TempDir dir;
    const std::string image = dir.File("card.img");
    ASSERT_TRUE(samplecards::Make(c.card, image)) << imagetools::LastFailure();
    CardBytes card(imagetools::ReadFile(image));
    ASSERT_TRUE(card.Valid());
    Where where;
    ASSERT_TRUE(c.patch(card, where)) << "the card does not hold what the patch changes";
    ASSERT_GE(where.address, 0);

    // Unchanged, the card has no finding of the kind there.
    {
        const CheckedImage clean = CheckImage(image);
        ASSERT_TRUE(clean.probed);
        for (const CheckFinding& f : clean.findings)
            EXPECT_FALSE(IsAt(f, c, where)) << "before the change:\n" << Dump(clean.findings);
    }
    imagetools::WriteFile(image, card.Bytes());
    const CheckedImage checked = CheckImage(image);
    ASSERT_TRUE(checked.probed);
    EXPECT_TRUE(checked.done);
    EXPECT_EQ(ListFault(checked), "");
    const CheckFinding* found = nullptr;
    for (const CheckFinding& f : checked.findings)
        if (IsAt(f, c, where))
            found = &f;
    char address[32];
    std::snprintf(address, sizeof address, "%llx", static_cast<unsigned long long>(where.address));
    ASSERT_NE(found, nullptr) << "no " << c.kind << " at 0x" << address << " (length " << where.length << "):\n"
                              << Dump(checked.findings);
    EXPECT_EQ(SeverityName(found->severity), std::string(SeverityName(c.severity))) << Dump(checked.findings);
    EXPECT_FALSE(found->message.empty());
    if (c.path != nullptr) {
        EXPECT_TRUE(found->hasPath && found->path == c.path) << "not the path " << c.path << ":\n" << Dump({*found});
    }

    // The file system's own checker, which knows no partition table, on the
    // volume alone.
    if (c.toolSees) {
        const std::string volume = dir.File("volume.img");
        samplecards::WriteVolume(card, volume);
        std::string said;
        const bool exfat = card.IsExFat();
        const bool clean =
            imagetools::Run({"sh", "-c", "exec \"$0\" -n \"$1\" 2>&1", exfat ? "fsck.exfat" : "fsck.fat", volume}, &said);
        // What the tool calls harmless (a backup boot sector unlike the
        // original) it only says, and exits with 0.
        if (c.toolSays != nullptr) {
            EXPECT_NE(said.find(c.toolSays), std::string::npos) << said;
        } else {
            EXPECT_FALSE(clean) << (exfat ? "fsck.exfat" : "fsck.fat") << " finds the volume clean:\n" << said;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FaultyCard,
                         testing::ValuesIn(faultcases::kFaultCases, faultcases::kFaultCases + faultcases::kFaultCaseCount),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
