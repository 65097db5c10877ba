// The files window on folders nested thousands deep, as a hostile card holds
// them: every row listed, each path cut in its middle so that its name
// shows, and the filter still narrows the rows.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "CTestDeviceLayer.h"
#include "DeepTree.h"
#include "ImageTools.h"
#include "ProgramRun.h"
#include "platform/dialog/CWnd.h"
#include "platform/dialog/CommonControls.h"
#include "platform/dialog/testing/WindowDriver.h"
#include "ui/CFileListDlg.h"
#include "ui/CKeldraDlg.h"
#include "ui/ResourceIds.h"

namespace wd = windowdriver;

namespace {

struct DeepCase {
    const char* name;
    std::size_t depth;
    std::size_t nameLength;  // 0: short names only
};

const DeepCase kDeep[] = {
    {"TenThousandLongNames", 10000, 255},
    {"AHundredThousandShortNames", 100000, 0},
};

class DeepFolders : public ::testing::TestWithParam<DeepCase> {};

TEST_P(DeepFolders, AreListedWithTheNameOfEachPathInView)
{
    const DeepCase& c = GetParam();
    imagetools::TempDir dir;
    const std::string image = dir.File("deep.img");
    ASSERT_TRUE(deeptree::MakeDeepFat32(image, c.depth, c.nameLength));
    CTestDeviceLayer devices;
    devices.AddImage(0, image);
    char shortName[16];
    std::snprintf(shortName, sizeof shortName, "D%07zu", c.depth);
    const std::string deepest = c.nameLength > 0 ? deeptree::DeepName(c.depth, c.nameLength) : shortName;
    RunProgram([&](CWnd& main) {
        wd::PressKey(main, 'L', wd::kControl);
        wd::ProcessEvents();
        CFileListDlg* files = static_cast<CKeldraDlg&>(main).GetFileListWindow();
        ASSERT_NE(files, nullptr);
        CWnd& list = *files->GetDlgItem(IDC_FILE_ROWS);
        // The root, every folder, and the file at the bottom.
        EXPECT_EQ(list.SendMessage(LVM_GETITEMCOUNT, 0, 0), static_cast<LRESULT>(c.depth + 2));
        // Only the deepest folder and its file hold its name.
        wd::TypeText(*files->GetDlgItem(IDC_FILE_FILTER), ("/" + deepest).c_str());
        const auto rows = wd::ListRows(list, wd::ListRange::All);
        ASSERT_EQ(rows.size(), 2u);
        const std::string& path = rows[1][0];
        const std::string end = deepest + "/END.TXT";
        ASSERT_GE(path.size(), end.size());
        EXPECT_EQ(path.substr(path.size() - end.size()), end);
        EXPECT_NE(path.find("…"), std::string::npos) << path.substr(0, 200);
        EXPECT_LT(path.size(), 4096u);
    });
}

INSTANTIATE_TEST_SUITE_P(HostileCard, DeepFolders, ::testing::ValuesIn(kDeep),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
