// The commands that move through the disk, driven by mouse and keyboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CTestDeviceLayer.h"
#include "ProgramRun.h"
#include "platform/dialog/CDialog.h"
#include "platform/dialog/testing/CMessageBoxRecorder.h"
#include "platform/dialog/CWnd.h"
#include "platform/dialog/testing/WindowDriver.h"
#include "ui/ResourceIds.h"

namespace wd = windowdriver;

namespace {

// Drives the program's dialog through a test device layer: a test puts an image or raw bytes in a
// numbered drive, then gives RunProgram a callback that presses buttons, types and sends keys, and
// reads the controls back as text. The drives are added before RunProgram, so the dialog has
// something to summarise from the start. All steps of a callback share one dialog, so each begins
// with the address, ticks and label that the step before left. The table-driven suites derive from
// this fixture and run their callback once per table row.
class Navigation : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_TEST_IMAGES();
    }
    // Outlives the RunProgram call, so a callback may still change the drives while the dialog is
    // open, as RemovedMediumBetweenCommands does.
    CTestDeviceLayer m_devices;
};

// The control is dereferenced without a check, so the id must belong to a control of this dialog.
bool Checked(CWnd& dialog, int id)
{
    return wd::IsChecked(*dialog.GetDlgItem(id));
}

struct RegionCase {
    int button;
    const char* address;
    const char* label;
    bool directory;
    bool fat;
    const char* firstRow;  // the start of the first row
};

// The volume starts at 100000. Each FAT takes 10000 hex bytes (100800 to 110800 to 120800), and
// the root directory 4000 hex bytes, which is 512 entries of 32 bytes, so cluster 2 begins at
// 124800. In the FAT1 row the column after the hex shows little-endian words: bytes f8 ff ff ff
// read as fff8 ffff.
const RegionCase kRegions[] = {
    {IDC_BPB, "100000", "BPB", false, false, "00100000 eb3c906d"},
    {IDC_FAT1, "100800", "FAT1 0-255", false, true, "00100800 f8ffffff 00000000 00000000 00000000  fff8 ffff    0"},
    {IDC_FAT2, "110800", "FAT2 0-255", false, true, "00110800 f8ffffff"},
    {IDC_ROOT, "120800", "ROOT DIRECTORY", true, false, "00120800 43415244"},
    {IDC_DATA, "124800", "Clst:2 Sect:0", false, false, "00124800 00000000"},
};

class RegionButton : public Navigation, public ::testing::WithParamInterface<RegionCase> {};

TEST_P(RegionButton, ShowsTheRegionWithTheInterpretationThatSuitsIt)
{
    const RegionCase& c = GetParam();
    m_devices.AddImage(0, Images().card16);
    RunProgram([&](CWnd& dialog) {
        // Start from the opposite ticks, so that the button must set both.
        if (!c.directory)
            Press(dialog, IDC_SHOW_DIRECTORY);
        Press(dialog, c.button);
        EXPECT_EQ(Shown(dialog, IDC_ADDRESS), c.address);
        EXPECT_EQ(Shown(dialog, IDC_LOCATION), c.label);
        EXPECT_EQ(Checked(dialog, IDC_SHOW_DIRECTORY), c.directory);
        EXPECT_EQ(Checked(dialog, IDC_SHOW_FAT), c.fat);
        // rfind with position 0 can match only at the very start, so this compares a prefix and
        // leaves the rest of the row open.
        EXPECT_EQ(FirstDumpRow(dialog).rfind(c.firstRow, 0), 0u) << FirstDumpRow(dialog);
    });
}

INSTANTIATE_TEST_SUITE_P(Fat16Card, RegionButton, ::testing::ValuesIn(kRegions));

// One mebibyte of zeros holds no boot record, so there is no FAT, root or data region to go to.
// The dump is still empty after the five presses, which shows that none of them put up a page,
// while BPB needs no valid record and shows sector 0.
TEST_F(Navigation, RegionButtonsOfADriveWithoutFatDoNothingButBpb)
{
    m_devices.AddBytes(0, std::vector<std::uint8_t>(1 << 20, 0));
    RunProgram([](CWnd& dialog) {
        for (int id : {IDC_FAT1, IDC_FAT2, IDC_ROOT, IDC_DATA, IDC_GO_TO_CLUSTER})
            Press(dialog, id);
        EXPECT_EQ(Shown(dialog, IDC_DUMP), "");
        EXPECT_FALSE(Checked(dialog, IDC_SHOW_FAT));
        Press(dialog, IDC_BPB);
        EXPECT_EQ(Shown(dialog, IDC_LOCATION), "BPB");
        EXPECT_EQ(FirstDumpRow(dialog), "00000000 00000000 00000000 00000000 00000000 ................");
    });
}

struct AddressCase {
    const char* typed;
    const char* box;       // what the box shows afterwards
    const char* firstRow;  // the first row shown; "" when the previous page stays
};

// A valid address is rounded down to a multiple of 200 hex: 1234 becomes 1200. Text that is not
// purely hex digits, such as a prefix, sign, trailing space or full-width digits, counts as 0.
// Seventeen digits lose what exceeds 64 bits, so 10000000000000200 becomes 200. The floppy ends at
// 168000, so 167e00 is its last sector; abcc00 lies beyond it and moves the box but not the page.
// All ones goes to sector 0, not to fffffffffffffe00.
const AddressCase kAddresses[] = {
    {"1234", "1200", "00001200"},
    {"1fe", "0", "00000000"},
    {"1FF", "0", "00000000"},
    {"", "0", "00000000"},
    {"0x200", "0", "00000000"},
    {"200 ", "0", "00000000"},
    {"-200", "0", "00000000"},
    {"２００", "0", "00000000"},
    {"10000000000000200", "200", "00000200"},
    {"167e00", "167e00", "00167e00"},
    {"ABCDEF", "abcc00", ""},
    {"8000000000000000", "8000000000000000", ""},
    {"ffffffffffffffff", "0", "00000000"},
};

class AddressBox : public Navigation, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(AddressBox, EnterShowsTheSectorThatHoldsTheTypedAddress)
{
    const AddressCase& c = GetParam();
    m_devices.AddImage(0, Images().floppy12);
    RunProgram([&](CWnd& dialog) {
        // A known page at 400 comes first, so that a failed read can be told from a page at 0:
        // rows with an empty firstRow expect this page to remain.
        Type(dialog, IDC_ADDRESS, "400");
        wd::PressKey(dialog, VK_RETURN);
        ASSERT_EQ(FirstDumpRow(dialog).substr(0, 8), "00000400");
        Type(dialog, IDC_ADDRESS, c.typed);
        wd::PressKey(dialog, VK_RETURN);
        EXPECT_EQ(Shown(dialog, IDC_ADDRESS), c.box);
        const std::string expected = *c.firstRow != '\0' ? c.firstRow : "00000400";
        EXPECT_EQ(FirstDumpRow(dialog).substr(0, 8), expected);
        // Entering an address must not add it to the box's drop-down list.
        EXPECT_TRUE(wd::ListEntries(*dialog.GetDlgItem(IDC_ADDRESS)).empty());
    });
}

INSTANTIATE_TEST_SUITE_P(Floppy, AddressBox, ::testing::ValuesIn(kAddresses));

struct ClusterCase {
    const char* typed;
    const char* box;  // the address box afterwards; "400" when refused
    const char* label;
};

// Cluster n starts at 124800 + (n - 2) * 800 hex: for 100 that is 98 * 800 = 31000, giving 155800.
// The huge number is clamped to 7fffffff, and 7ffffffd * 800 + 124800 gives 40000123000. Numbers
// below 2 name no data cluster and are refused. HIDE is the label of address 400, which lies
// before the volume at 100000.
const ClusterCase kClusters[] = {
    {"2", "124800", "Clst:2 Sect:0"},
    {"3", "125000", "Clst:3 Sect:0"},
    {"100", "155800", "Clst:100 Sect:0"},
    // Beyond the 32-bit range the number is clamped: far beyond the disk, so
    // the read fails and the previous label stays.
    {"99999999999", "40000123000", "HIDE"},
    {"1", "400", "HIDE"},
    {"0", "400", "HIDE"},
    {"-5", "400", "HIDE"},
};

class ClusterBox : public Navigation, public ::testing::WithParamInterface<ClusterCase> {};

TEST_P(ClusterBox, GoesToTheFirstSectorOfTheClusterByButtonAndByEnter)
{
    const ClusterCase& c = GetParam();
    m_devices.AddImage(0, Images().card16);
    RunProgram([&](CWnd& dialog) {
        // Each round goes back to 400 first; otherwise the Enter round could pass on what the
        // button round left behind.
        for (bool byEnter : {false, true}) {
            Type(dialog, IDC_ADDRESS, "400");
            Press(dialog, IDOK);
            Type(dialog, IDC_CLUSTER, c.typed);
            if (byEnter)
                wd::PressKey(dialog, VK_RETURN);
            else
                Press(dialog, IDC_GO_TO_CLUSTER);
            EXPECT_EQ(Shown(dialog, IDC_ADDRESS), c.box) << (byEnter ? "Enter" : "button");
            EXPECT_EQ(Shown(dialog, IDC_LOCATION), c.label);
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Fat16Card, ClusterBox, ::testing::ValuesIn(kClusters));

TEST_F(Navigation, PageKeysStopAtBothEndsOfTheDisk)
{
    m_devices.AddImage(0, Images().floppy12);
    RunProgram([](CWnd& dialog) {
        wd::PressKey(dialog, VK_PRIOR);  // before any page: sector 0
        EXPECT_EQ(Shown(dialog, IDC_ADDRESS), "0");
        wd::PressKey(dialog, VK_PRIOR);
        EXPECT_EQ(Shown(dialog, IDC_ADDRESS), "0");
        // The last argument counts repeats after the first press, so 2 gives three steps of 200
        // hex, from 0 to 600.
        wd::PressKey(dialog, VK_NEXT, 0, 2);  // held: three steps
        EXPECT_EQ(Shown(dialog, IDC_ADDRESS), "600");
        Type(dialog, IDC_ADDRESS, "167c00");
        wd::PressKey(dialog, VK_RETURN);
        // With the focus in the dump, Page Down must still turn the disk's page instead of
        // scrolling the text; the first visible line checked below stays 0.
        wd::Focus(*dialog.GetDlgItem(IDC_DUMP));
        wd::PressKey(dialog, VK_NEXT);
        EXPECT_EQ(Shown(dialog, IDC_ADDRESS), "167e00");
        EXPECT_EQ(FirstDumpRow(dialog).substr(0, 8), "00167e00");
        EXPECT_EQ(wd::FirstVisibleLine(*dialog.GetDlgItem(IDC_DUMP)), 0);
        // 167e00 is already the last sector of the floppy, so one more step has nowhere to go.
        wd::PressKey(dialog, VK_NEXT);
        EXPECT_EQ(Shown(dialog, IDC_ADDRESS), "167e00");
        // With Shift, Ctrl or Alt the keys stay the focused control's.
        wd::PressKey(dialog, VK_PRIOR, wd::kShift);
        wd::PressKey(dialog, VK_PRIOR, wd::kAlt);
        wd::PressKey(dialog, VK_PRIOR, wd::kControl);
        EXPECT_EQ(Shown(dialog, IDC_ADDRESS), "167e00");
        wd::PressKey(dialog, VK_PRIOR);
        EXPECT_EQ(Shown(dialog, IDC_ADDRESS), "167c00");
    });
}

TEST_F(Navigation, PageDownNeverMovesOnADiskOfSizeZero)
{
    // Only the reported size is set to zero; the drive is still given the floppy's image. The
    // limit for Page Down must therefore follow the reported size.
    m_devices.AddImage(0, Images().floppy12).reportedSize = 0;
    RunProgram([](CWnd& dialog) {
        EXPECT_EQ(Shown(dialog, IDC_DISK_SIZE), "0");
        wd::PressKey(dialog, VK_NEXT);
        EXPECT_EQ(Shown(dialog, IDC_ADDRESS), "0");
        wd::PressKey(dialog, VK_NEXT);
        EXPECT_EQ(Shown(dialog, IDC_ADDRESS), "0");
    });
}

TEST_F(Navigation, CheckBoxesExcludeEachOtherAndShowTheAddressBoxAgain)
{
    m_devices.AddImage(0, Images().card16);
    RunProgram([](CWnd& dialog) {
        Press(dialog, IDC_ROOT);
        ASSERT_TRUE(Checked(dialog, IDC_SHOW_DIRECTORY));
        Press(dialog, IDC_SHOW_FAT);
        EXPECT_FALSE(Checked(dialog, IDC_SHOW_DIRECTORY));
        EXPECT_TRUE(Checked(dialog, IDC_SHOW_FAT));
        EXPECT_EQ(Shown(dialog, IDC_ADDRESS), "120800");
        // A row is the address and a space (9 characters), then four groups of eight hex digits
        // with a space after each (36). Nothing follows, because sector 120800 holds no FAT
        // entries to decode.
        EXPECT_EQ(FirstDumpRow(dialog).size(), std::string("00120800 ").size() + 36) << "outside the FAT: no column";
        Press(dialog, IDC_SHOW_FAT);
        EXPECT_FALSE(Checked(dialog, IDC_SHOW_FAT));
        // With both ticks off the text column is back. It starts at 45, which is 9 + 36, the
        // length of the row above.
        EXPECT_EQ(FirstDumpRow(dialog).substr(45), "CARD16     ...ZK") << FirstDumpRow(dialog);
    });
}

// The three parts run in one dialog, and the box is spoilt again before each, because the push in
// the part before has put the 2 back. Each part has its own recorder, so its count of message
// boxes starts from zero.
TEST_F(Navigation, IntegerPromptWhenTheClusterBoxHoldsNoNumber)
{
    m_devices.AddImage(0, Images().card16);
    RunProgram([](CWnd& dialog) {
        Press(dialog, IDC_BPB);
        const std::string plainRow = FirstDumpRow(dialog);
        Type(dialog, IDC_CLUSTER, "");
        {
            // The FAT box: reported by the command's pull and by the page's;
            // its tick is never read, and the page's push clears it again.
            CMessageBoxRecorder boxes;
            Press(dialog, IDC_SHOW_FAT);
            ASSERT_EQ(boxes.GetRecords().size(), 2u);
            EXPECT_EQ(boxes.GetRecords()[0].text, "Enter an integer.");
            EXPECT_FALSE(Checked(dialog, IDC_SHOW_FAT));
            EXPECT_EQ(FirstDumpRow(dialog), plainRow);
            EXPECT_TRUE(wd::HasFocus(*dialog.GetDlgItem(IDC_CLUSTER)));
            EXPECT_EQ(Shown(dialog, IDC_CLUSTER), "2") << "the page's push wrote the number back";
        }
        Type(dialog, IDC_CLUSTER, "");
        {
            // The directory box is read before the cluster box: one report,
            // and its push writes the old number back, so the page's pull passes.
            CMessageBoxRecorder boxes;
            Press(dialog, IDC_SHOW_DIRECTORY);
            EXPECT_EQ(boxes.GetRecords().size(), 1u);
            EXPECT_TRUE(Checked(dialog, IDC_SHOW_DIRECTORY));
            EXPECT_EQ(Shown(dialog, IDC_CLUSTER), "2");
        }
        Type(dialog, IDC_CLUSTER, "x");
        {
            // The go-to command goes on with the old number after the report.
            CMessageBoxRecorder boxes;
            Press(dialog, IDC_GO_TO_CLUSTER);
            EXPECT_EQ(boxes.GetRecords().size(), 2u);
            EXPECT_EQ(Shown(dialog, IDC_LOCATION), "Clst:2 Sect:0");
        }
    });
}

TEST_F(Navigation, EnterNeverClosesEscDoes)
{
    m_devices.AddImage(0, Images().floppy12);
    EXPECT_FALSE(RunProgram([&](CWnd& dialog) {
        // The cast to a reference throws if the dialog is not a CDialog, so the test cannot go on
        // with a wrong object.
        auto& modal = dynamic_cast<CDialog&>(dialog);
        wd::Focus(*dialog.GetDlgItem(IDC_ADDRESS));
        wd::PressKey(dialog, VK_RETURN);
        EXPECT_FALSE(modal.HasEnded());
        wd::PressKey(dialog, VK_ESCAPE);
        // Starts at a value other than IDCANCEL, so the check below passes only if HasEnded filled
        // it in.
        int result = 0;
        EXPECT_TRUE(modal.HasEnded(&result));
        EXPECT_EQ(result, IDCANCEL);
    }));
}

// With both drives present the program starts on drive 1, the floppy, so the page kept here is the
// floppy's FAT1. Choosing entry 0 then selects a card that is gone.
TEST_F(Navigation, RemovedMediumBetweenCommands)
{
    m_devices.AddImage(0, Images().card16);
    m_devices.AddImage(1, Images().floppy12);
    RunProgram([&](CWnd& dialog) {
        Press(dialog, IDC_FAT1);
        const std::string page = Shown(dialog, IDC_DUMP);
        m_devices.RemoveDrive(0);
        wd::ChooseListEntry(*dialog.GetDlgItem(IDC_DRIVE), 0);
        EXPECT_EQ(Shown(dialog, IDC_FAT_TYPE), "FAT12") << "the screen does not change";
        EXPECT_EQ(Shown(dialog, IDC_DUMP), page);
        // These commands now address the missing drive. Each must leave the floppy's page as it
        // was, and so must Page Down.
        for (int id : {IDC_BPB, IDC_FAT1, IDC_ROOT, IDC_GO_TO_CLUSTER})
            Press(dialog, id);
        wd::PressKey(dialog, VK_NEXT);
        EXPECT_EQ(Shown(dialog, IDC_DUMP), page);
        // The card comes back: OK summarises the chosen drive before the page.
        m_devices.AddImage(0, Images().card16);
        Type(dialog, IDC_ADDRESS, "0");
        Press(dialog, IDOK);
        EXPECT_EQ(Shown(dialog, IDC_FAT_TYPE), "FAT16");
        EXPECT_EQ(Shown(dialog, IDC_BPB), "00100000");
        // Shows that the new summary was used: sector 0 lies before the card's volume at 100000,
        // hence HIDE, whereas the floppy's layout would have labelled it BPB.
        EXPECT_EQ(Shown(dialog, IDC_LOCATION), "HIDE");
    });
}

}  // namespace
