/*
 * Drives the main dialog through its controls and collects the texts it then shows, so that two
 * drives can be compared string by string. Results come in a fixed order, and Pages changes the
 * dialog's position as it goes.
 */
#include "WindowPages.h"

#include "ProgramRun.h"
#include "platform/dialog/CWnd.h"
#include "platform/dialog/testing/WindowDriver.h"
#include "ui/ResourceIds.h"

namespace wd = windowdriver;

namespace {

constexpr int kSummaryIds[] = {IDC_BPB, IDC_FAT1, IDC_FAT2, IDC_ROOT, IDC_DATA, IDC_DISK_SIZE, IDC_CLUSTER_SIZE,
                               IDC_FAT_SIZE, IDC_ROOT_SIZE, IDC_DATA_SIZE, IDC_TAIL_SLACK, IDC_FAT_TYPE, IDC_MEDIA_TYPE};

}  // namespace

std::vector<std::string> Summary(CWnd& dialog)
{
    std::vector<std::string> texts;
    for (const int id : kSummaryIds)
        texts.push_back(Shown(dialog, id));
    return texts;
}

std::string SelectedEntry(CWnd& dialog)
{
    return Shown(dialog, IDC_DRIVE);
}

std::vector<std::string> Pages(CWnd& dialog)
{
    std::vector<std::string> pages;
    // Label and dump go into one string, so a difference in either shows up.
    const auto look = [&] { pages.push_back(Shown(dialog, IDC_LOCATION) + "\n" + Shown(dialog, IDC_DUMP)); };
    for (const int region : {IDC_BPB, IDC_FAT1, IDC_FAT2, IDC_ROOT, IDC_DATA}) {
        Press(dialog, region);
        look();
        wd::PressKey(dialog, VK_NEXT);
        look();
    }
    Type(dialog, IDC_ADDRESS, "4400");
    Press(dialog, IDOK);
    look();
    Press(dialog, IDC_SHOW_DIRECTORY);
    Press(dialog, IDC_ROOT);
    look();
    // A second press switches the directory view off again.
    Press(dialog, IDC_SHOW_DIRECTORY);
    return pages;
}

