// A path of 255 characters, 60 folders deep, in the files window on the
// terminal, read from the cells at the sizes a terminal may have: the path's
// column and the owner line both keep the path's end, the file's name.
#include <gtest/gtest.h>

#include <string>

#include "DeepPathImages.h"
#include "ExFatImages.h"
#include "SkipOrFail.h"
#include "TerminalProgram.h"
#include "platform/dialog/CControlModel.h"
#include "platform/dialog/CListModel.h"
#include "platform/dialog/CWnd.h"
#include "ui/CFileListDlg.h"
#include "ui/CKeldraDlg.h"
#include "ui/ResourceIds.h"

namespace {

using namespace terminalprogram;

struct DeepCase {
    const char* name;
    bool (*make)(const std::string& image);
    int columns;
    int rows;
};

void PrintTo(const DeepCase& c, std::ostream* out)
{
    *out << c.name;
}

const DeepCase kDeep[] = {
    {"Fat16At80x24", deeppath::MakeFat, 80, 24},
    {"Fat16At120x60", deeppath::MakeFat, 120, 60},
    {"ExFatAt80x24", deeppath::MakeExFat, 80, 24},
};

// The cells of a list's row and column as the screen shows them, without
// the blanks around them.
std::string ShownCell(HWND list, int row, int column)
{
    const CellRect line = System().ListRowCells(list, row);
    const CellRect heading = System().ListHeadingCells(list, column);
    std::string cell = Read(System().Paint(), {heading.left, line.top, heading.width, line.height});
    cell.erase(0, cell.find_first_not_of(' '));
    return cell;
}

class TerminalDeepPath : public TerminalProgram, public ::testing::WithParamInterface<DeepCase> {};

TEST_P(TerminalDeepPath, KeepsItsEndInViewInTheListAndTheOwnerLine)
{
    const DeepCase& c = GetParam();
    if (!exfatimages::HaveTools())
        SKIP_OR_FAIL() << "exfatprogs, sfdisk or truncate missing";
    const std::string image = m_dir.File("deep.img");
    ASSERT_TRUE(c.make(image)) << imagetools::LastFailure();
    m_devices.AddImage(1, image);
    const std::string end = std::string("/") + deeppath::kFileName;
    Run(c.columns, c.rows, [&](CKeldraDlg& dialog) {
        Press('L', kModCtrl);
        CFileListDlg* files = dialog.GetFileListWindow();
        ASSERT_NE(files, nullptr);
        const HWND list = files->GetDlgItem(IDC_FILE_ROWS)->GetSafeHwnd();
        // The file's path sorts last, after its folder's.
        files->GetDlgItem(IDC_FILE_ROWS)->SetFocus();
        Press(VK_END);
        const TerminalWindow* record = System().WindowOf(list);
        ASSERT_TRUE(record != nullptr && record->model != nullptr && record->model->List() != nullptr);
        const CListModel& model = *record->model->List();
        int last = 0;
        while (model.HasRow(last + 1))
            ++last;
        ASSERT_EQ(Utf8(MultiByteToUtf32(model.Text(last, 0).View())), deeppath::FilePath());
        Dump(std::string("deep-path-") + c.name);
        const std::string cell = ShownCell(list, last, 0);
        EXPECT_TRUE(cell.ends_with(end)) << cell;
        EXPECT_EQ(cell.rfind("f01/", 0), 0u) << cell;

        Press(VK_RETURN);
        const HWND owner = files->GetDlgItem(IDC_FILE_OWNER)->GetSafeHwnd();
        const std::string line = Read(System().Paint(), System().CellsOf(owner));
        Dump(std::string("deep-path-owner-") + c.name);
        // Whole, cut by the window itself where the path was too long: the
        // screen cuts no more.
        EXPECT_EQ(line, Shown(owner));
        EXPECT_EQ(line.rfind("クラスタ ", 0), 0u) << line;
        EXPECT_TRUE(line.ends_with(end)) << line;
        Press(VK_ESCAPE);
    });
}

INSTANTIATE_TEST_SUITE_P(Screens, TerminalDeepPath, ::testing::ValuesIn(kDeep),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
