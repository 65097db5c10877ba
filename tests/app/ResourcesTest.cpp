// The resources the executable carries, as the framework hands them over.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/MorvaneResources.h"
#include "platform/dialog/testing/WindowDriver.h"
#include "ui/ResourceIds.h"

namespace wd = windowdriver;

namespace {

// Every test here reaches the resources through this reference. The string test also hands its
// address to AfxSetResourceHandle, so the module must stay alive while strings are loaded.
const CResourceModule& Module()
{
    return MorvaneResources();
}

TEST(Resources, MainDialogHasItsThirtyNineControlsInTemplateOrder)
{
    const DialogTemplate* dialog = Module().FindDialog(IDD_KELDRA_DIALOG);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->cx, 323);
    EXPECT_EQ(dialog->cy, 404);
    // Masking first keeps the check to this one style; the other bits may change freely.
    EXPECT_EQ(dialog->style & WS_MINIMIZEBOX, WS_MINIMIZEBOX);
    std::vector<int> ids;
    for (const DialogItemTemplate& item : dialog->items)
        ids.push_back(item.id);
    // Comparing whole vectors checks count, order and repeats at once: 14 + 18 + 7 ids make 39.
    // The -1 entries share one id, so only their positions are pinned, and moving any control with
    // an id of its own fails here.
    EXPECT_EQ(ids, (std::vector<int>{1001, 1002, 1014, 1015, 1003, 1004, 1005, 1006, 1007, 1020, 1013, 1000, 1, 2,
                                     -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1008, 1009, 1010, 1011, -1, -1,
                                     1012, 1019, -1, 1021, -1, 1022, 1024}));
    const DialogTemplate* about = Module().FindDialog(IDD_ABOUTBOX);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->items.size(), 4u);
}

TEST(Resources, EveryTextSurvivesCodePage932)
{
    // Only pointers are gathered, so the texts stay owned by the module.
    std::vector<const char*> texts;
    for (const DialogTemplate& dialog : Module().dialogs) {
        texts.push_back(dialog.caption);
        for (const DialogItemTemplate& item : dialog.items)
            texts.push_back(item.text);
    }
    for (const StringResource& entry : Module().strings)
        texts.push_back(entry.text);
    for (const VersionString& entry : Module().version->strings)
        texts.push_back(entry.value);
    // Each text goes to code page 932 and back to UTF-8. A character the code page cannot hold
    // would not come back the same.
    for (const char* text : texts)
        EXPECT_EQ(wd::Utf8(ResourceText(text)), text);
}

TEST(Resources, StringsReachTheProgramAsCodePage932)
{
    // This has to come before the loads below, which look their strings up in the module set here.
    AfxSetResourceHandle(&Module());
    CString about;
    ASSERT_TRUE(AfxLoadString(IDS_ABOUTBOX, about));
    // "バ" is 0x83 0x6F in code page 932.
    EXPECT_EQ(about.View().substr(0, 2), std::string("\x83\x6F"));
    EXPECT_EQ(wd::Utf8(about), "バージョン情報 Morvane(&A)...");
    CString prompt;
    ASSERT_TRUE(AfxLoadString(61712, prompt));
    // Plain ASCII has the same bytes in both encodings, so no conversion is needed.
    EXPECT_EQ(prompt, "Enter an integer.");
    CString missing;
    EXPECT_FALSE(AfxLoadString(4242, missing));
    EXPECT_TRUE(missing.IsEmpty());
}

TEST(Resources, PageKeysWithoutModifiersThenTheKeysOfTheWindowsOfTheirOwn)
{
    const AcceleratorTable* table = Module().FindAccelerators(IDR_ACCELERATOR);
    ASSERT_NE(table, nullptr);
    struct Expected {
        BYTE modifiers;
        WORD key;
        WORD cmd;
    };
    // The order counts, because entries are compared index by index.
    constexpr Expected kExpected[] = {
        {0, VK_PRIOR, ID_PAGE_UP},           {0, VK_NEXT, ID_PAGE_DOWN},
        {FCONTROL, 'P', ID_PARTITIONS},      {FCONTROL, 'F', ID_FIND},
        {0, VK_F3, ID_FIND_NEXT},            {FSHIFT, VK_F3, ID_FIND_PREVIOUS},
        {FCONTROL, 'L', ID_FILE_LIST},       {FCONTROL, VK_RIGHT, ID_NEXT_CLUSTER},
        {FCONTROL, VK_LEFT, ID_PREVIOUS_CLUSTER}, {FALT, VK_LEFT, ID_HISTORY_BACK},
        {FALT, VK_RIGHT, ID_HISTORY_FORWARD},    {FCONTROL, 'T', ID_STRUCTURE},
        {FCONTROL, 'K', ID_CHECK},               {FCONTROL, 'S', ID_SAVE},
        {FCONTROL, 'G', ID_MAP},
    };
    // A fatal check, since the loop indexes the table by the expected count and could otherwise
    // run past its end.
    ASSERT_EQ(table->entries.size(), std::size(kExpected));
    for (std::size_t i = 0; i < std::size(kExpected); ++i) {
        // Equality, not a mask, so a stray modifier fails too: Ctrl+P must be exactly 0x01 | 0x02
        // | 0x08 = 0x0B, Page Up 0x03.
        EXPECT_EQ(table->entries[i].fVirt, FVIRTKEY | FNOINVERT | kExpected[i].modifiers) << i;
        EXPECT_EQ(table->entries[i].key, kExpected[i].key) << i;
        EXPECT_EQ(table->entries[i].cmd, kExpected[i].cmd) << i;
    }
}

TEST(Resources, IconAtFourSizesAsPng)
{
    const IconResource* icon = Module().FindIcon(IDR_MAINFRAME);
    ASSERT_NE(icon, nullptr);
    std::vector<int> sizes;
    for (const IconImage& image : icon->images) {
        sizes.push_back(image.size);
        // Stops the test before memcmp could read past a shorter image.
        ASSERT_GT(image.png.size(), 8u);
        EXPECT_EQ(std::memcmp(image.png.data(), "\x89PNG\r\n\x1a\n", 8), 0);
    }
    EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48, 64}));
}

TEST(Resources, VersionRecord)
{
    const VersionRecord* version = Module().version;
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::vector<WORD>(version->fileVersion, version->fileVersion + 4), (std::vector<WORD>{1, 2, 0, 0}));
    EXPECT_EQ(std::vector<WORD>(version->productVersion, version->productVersion + 4), (std::vector<WORD>{1, 2, 0, 1}));
    EXPECT_EQ(version->language, 0x0411);
    EXPECT_EQ(version->codePage, 932);
    // Stays empty when the key is absent, so the final comparison fails in that case too.
    std::string description;
    for (const VersionString& entry : version->strings) {
        // Wrapping the key in a std::string compares characters rather than pointers.
        if (std::string(entry.key) == "FileDescription")
            description = entry.value;
    }
    EXPECT_EQ(description, "FAT フォーマットを意識してディスクのダンプをおこないます");
}

}  // namespace
