// Each image shown as a file and as a loop device attached from the same
// file, in one run, gives the same summary, pages and labels. Needs root for
// the loop device; skipped with the reason otherwise, or failed when the run
// requires real devices.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "ImageTools.h"
#include "ProgramRun.h"
#include "RealDevices.h"
#include "WindowPages.h"
#include "platform/devices/DeviceCatalogue.h"
#include "platform/devices/ImageFileDevices.h"
#include "platform/devices/LinuxDeviceLayer.h"
#include "platform/dialog/CWnd.h"
#include "platform/dialog/testing/WindowDriver.h"
#include "ui/ResourceIds.h"

namespace wd = windowdriver;

namespace {

class LoopTwin : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { REQUIRE_TEST_IMAGES(); }
    imagetools::TempDir m_dir;
};

TEST_P(LoopTwin, AFileShowsWhatItsLoopDeviceShows)
{
    const TestImages& images = Images();
    const std::string sources[] = {images.floppy12, images.card16, images.card32, images.japaneseNames};
    const std::string path = m_dir.File("twin.img");
    std::filesystem::copy_file(sources[GetParam()], path);
    imagetools::LoopDevice loop(path);
    if (!loop.Attached())
        SKIP_OR_FAIL() << loop.Reason();
    // A catalogue of this run's own, whose block devices are this loop device
    // alone, as PHYSICALDRIVE0, whatever else the machine has.
    realdevices::SysBlockView view;
    view.Add(loop.Name());
    CLinuxDeviceLayer layer(view.Path());
    CImageFileDevices files;
    CDeviceCatalogue catalogue(layer, files);
    CScopedDeviceLayer installed(catalogue);
    CScopedDriveCatalogue installedCatalogue(catalogue);
    RunProgram(
        [&](CWnd& dialog) {
            ASSERT_EQ(SelectedEntry(dialog), "twin.img");
            const auto fileSummary = Summary(dialog);
            const auto filePages = Pages(dialog);
            const auto entries = wd::ListEntries(*dialog.GetDlgItem(IDC_DRIVE));
            ASSERT_EQ(entries, (std::vector<std::string>{"PHYSICALDRIVE0", "twin.img"}));
            wd::ChooseListEntry(*dialog.GetDlgItem(IDC_DRIVE), 0);
            EXPECT_EQ(Summary(dialog), fileSummary);
            EXPECT_EQ(Pages(dialog), filePages);
        },
        {path});
}

constexpr const char* kTwinNames[] = {"Floppy12", "Card16", "Card32", "JapaneseNames"};

INSTANTIATE_TEST_SUITE_P(Images, LoopTwin, ::testing::Values(0, 1, 2, 3),
                         [](const auto& info) { return std::string(kTwinNames[info.param]); });

}  // namespace
