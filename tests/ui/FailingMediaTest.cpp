// The real program over the real Linux device layer, on loop devices: over a
// FUSE file that fails or holds chosen sectors, as a dying card does, and
// while loop devices come and go. No page ever shows another medium's bytes.
// Needs root (loop devices, FUSE mounts); skipped with the reason otherwise,
// or failed when the run requires real devices.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "FailingMedia.h"
#include "ImageTools.h"
#include "ProgramRun.h"
#include "platform/dialog/CDialog.h"
#include "platform/dialog/CWnd.h"
#include "platform/dialog/testing/WindowDriver.h"
#include "ui/ResourceIds.h"

namespace wd = windowdriver;

namespace {

// The start of a page row as the dump shows it: the address and the first
// four bytes of the sector.
std::string RowStart(const std::vector<std::uint8_t>& image, std::int64_t address)
{
    char text[32];
    std::snprintf(text, sizeof text, "%08llx %02x%02x%02x%02x", static_cast<unsigned long long>(address), image[address],
                  image[address + 1], image[address + 2], image[address + 3]);
    return text;
}

std::string FirstRowStart(CWnd& dialog)
{
    return FirstDumpRow(dialog).substr(0, 17);
}

constexpr std::int64_t kBadSector = 0x200000 / 512;
constexpr std::int64_t kSlowSector = 0x300000 / 512;

TEST_F(FailingMedia, SlowSectorKeepsTheWindowAliveAndABadOneFailsAsDesigned)
{
    REQUIRE_TEST_IMAGES();
    const HeldSector slow(m_dir, kSlowSector);
    m_mount = std::make_unique<SlowMount>(Images().card16, m_dir.File("mnt"),
                                          std::vector<std::string>{"eio:" + std::to_string(kBadSector), slow.Argument()});
    if (!m_mount->Mounted())
        SKIP_OR_FAIL() << m_mount->Reason();
    const Loop& card = Attach(m_mount->File());
    ASSERT_TRUE(card.Attached()) << card.Reason();
    InstallLayer();
    const std::string drive = DriveOf(card);
    ASSERT_EQ(drive, "PHYSICALDRIVE0");
    const auto image = imagetools::ReadFile(Images().card16);

    RunProgram([&](CWnd& dialog) {
        Choose(dialog, drive);
        Press(dialog, IDC_BPB);
        ASSERT_EQ(FirstRowStart(dialog), RowStart(image, 0x100000));

        Type(dialog, IDC_ADDRESS, "200000");
        Press(dialog, IDOK);
        EXPECT_EQ(FirstRowStart(dialog), RowStart(image, 0x100000)) << "a failed read leaves the page";
        EXPECT_EQ(Shown(dialog, IDC_LOCATION), "BPB");

        Type(dialog, IDC_ADDRESS, "300000");
        bool answered = false;
        WhileHeld(slow, [&] {
            answered = true;
            EXPECT_TRUE(dialog.IsWindowVisible());
            EXPECT_NE(wd::PaintAndReadPixel(dialog, 2, 2), 0U);
            EXPECT_EQ(FirstRowStart(dialog), RowStart(image, 0x100000)) << "still reading";
            EXPECT_TRUE(wd::ShowsBusyCursor());
            slow.Release();
        }, true);
        EXPECT_FALSE(wd::ShowsBusyCursor());
        Press(dialog, IDOK);
        EXPECT_TRUE(answered) << "the window's loop ran while the sector was read";
        EXPECT_FALSE(wd::ShowsBusyCursor());
        EXPECT_EQ(FirstRowStart(dialog), RowStart(image, 0x300000));
    });
}

TEST_F(FailingMedia, ClosingDuringAReadThatNeverReturns)
{
    REQUIRE_TEST_IMAGES();
    const HeldSector never(m_dir, kSlowSector);  // never released: the mount's end fails it
    m_mount = std::make_unique<SlowMount>(Images().card16, m_dir.File("mnt"), std::vector<std::string>{never.Argument()});
    if (!m_mount->Mounted())
        SKIP_OR_FAIL() << m_mount->Reason();
    const Loop& card = Attach(m_mount->File());
    ASSERT_TRUE(card.Attached()) << card.Reason();
    InstallLayer();
    const std::string drive = DriveOf(card);
    ASSERT_EQ(drive, "PHYSICALDRIVE0");

    RunProgram([&](CWnd& dialog) {
        Choose(dialog, drive);
        Type(dialog, IDC_ADDRESS, "300000");
        bool hidden = false;
        WhileHeld(never, [&] {
            wd::CloseWindow(dialog);
            hidden = !dialog.IsWindowVisible();
        });
        Press(dialog, IDOK);
        wd::ProcessEvents();
        EXPECT_TRUE(hidden) << "hidden as soon as it was closed, while the read still waited";
        EXPECT_TRUE(static_cast<CDialog&>(dialog).HasEnded());
    });
}

// B, a floppy, is on display; then the loop devices change under it.
struct HotPlugCase {
    const char* name;
    // Changes the devices; true when B's own sectors can still be read.
    bool (*change)(FailingMedia& test, Loop& lower, Loop& shown, const std::string& other);
};

void PrintTo(const HotPlugCase& c, std::ostream* out)
{
    *out << c.name;
}

class HotPlug : public FailingMedia, public testing::WithParamInterface<HotPlugCase> {
public:
    void SetUp() override
    {
        FailingMedia::SetUp();
        if (!IsSkipped() && !HasFatalFailure())
            REQUIRE_TEST_IMAGES();
    }
    using FailingMedia::Attach;
    // A free loop device below the two, for a new device to take: it then
    // comes before the shown one in the numbering of today's devices.
    std::string m_hole;
};

const HotPlugCase kHotPlugs[] = {
    {"LowerDeviceDetached",
     [](FailingMedia&, Loop& lower, Loop&, const std::string&) {
         lower.Detach();
         return true;
     }},
    {"NewDeviceAttached",
     [](FailingMedia& test, Loop&, Loop&, const std::string& other) {
         auto& hotPlug = static_cast<HotPlug&>(test);
         const Loop& added = hotPlug.Attach(other, hotPlug.m_hole);
         EXPECT_TRUE(added.Attached()) << added.Reason();
         return true;
     }},
    {"ImageReplacedInPlace",
     [](FailingMedia& test, Loop&, Loop& shown, const std::string& other) {
         const std::string device = shown.Device();
         shown.Detach();
         const Loop& replaced = static_cast<HotPlug&>(test).Attach(other, device);
         EXPECT_TRUE(replaced.Attached()) << replaced.Reason();
         return false;
     }},
};

TEST_P(HotPlug, NoPageShowsAnotherMediumsBytes)
{
    const std::string other = m_dir.File("other.img");
    imagetools::WriteFile(other, imagetools::ReadFile(Images().card16));
    Loop& spacer = Attach(Images().floppy12);
    Loop* lower = &Attach(Images().card16);
    Loop* shown = &Attach(Images().floppy12);
    ASSERT_TRUE(spacer.Attached() && lower->Attached() && shown->Attached())
        << spacer.Reason() << lower->Reason() << shown->Reason();
    m_hole = spacer.Device();
    m_view.Remove(spacer.Name());
    spacer.Detach();
    InstallLayer();
    std::string lowerDrive = DriveOf(*lower);
    std::string shownDrive = DriveOf(*shown);
    ASSERT_EQ(std::set<std::string>({lowerDrive, shownDrive}), (std::set<std::string>{"PHYSICALDRIVE0", "PHYSICALDRIVE1"}));
    if (lowerDrive > shownDrive) {
        std::swap(lower, shown);
        std::swap(lowerDrive, shownDrive);
    }
    const auto shownImage = imagetools::ReadFile(shown == m_loops[2].get() ? Images().floppy12 : Images().card16);

    RunProgram([&](CWnd& dialog) {
        Choose(dialog, shownDrive);
        Type(dialog, IDC_ADDRESS, "0");
        Press(dialog, IDOK);
        ASSERT_EQ(FirstRowStart(dialog), RowStart(shownImage, 0));
        const std::string fatType = Shown(dialog, IDC_FAT_TYPE);

        const bool stillReadable = GetParam().change(*this, *lower, *shown, other);
        wd::PressKey(dialog, VK_NEXT);
        EXPECT_EQ(Shown(dialog, IDC_ADDRESS), "200");
        EXPECT_EQ(FirstRowStart(dialog), stillReadable ? RowStart(shownImage, 0x200) : RowStart(shownImage, 0))
            << "the page is the shown medium's, or stays";
        EXPECT_EQ(Shown(dialog, IDC_FAT_TYPE), fatType) << "the summary still describes the probed medium";

        if (!stillReadable) {
            // Choosing the drive again probes what is in it now.
            Choose(dialog, shownDrive);
            EXPECT_EQ(Shown(dialog, IDC_FAT_TYPE), "FAT16");
            Type(dialog, IDC_ADDRESS, "0");
            Press(dialog, IDOK);
            EXPECT_EQ(FirstRowStart(dialog), RowStart(imagetools::ReadFile(other), 0));
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Changes, HotPlug, testing::ValuesIn(kHotPlugs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
