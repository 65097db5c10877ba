// The framework's file chooser on the desktop: the toolkit's own dialog,
// never the platform's native one (the program may run as root), that
// returns the path the user typed, or nothing after a cancel.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "TestDialog.h"
#include "TestDialogResources.h"
#include "platform/dialog/CFileDialog.h"
#include "platform/dialog/CWinApp.h"
#include "platform/dialog/testing/CMessageBoxRecorder.h"
#include "platform/dialog/testing/FileChooserDriver.h"
#include "platform/dialog/testing/WindowDriver.h"
#include "platform/text/CodePage.h"

namespace wd = windowdriver;

namespace {

class TempFolder {
public:
    TempFolder()
    {
        char name[] = "/tmp/morvane-chooser-XXXXXX";
        m_path = ::mkdtemp(name) != nullptr ? name : "";
    }
    ~TempFolder() { std::system(("rm -rf '" + m_path + "'").c_str()); }
    const std::string& Path() const { return m_path; }
    std::string MakeFile(const std::string& name) const
    {
        const std::string path = m_path + "/" + name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0)
            ::close(fd);
        return path;
    }
    std::string MakeFolder(const std::string& name) const
    {
        const std::string path = m_path + "/" + name;
        ::mkdir(path.c_str(), 0755);
        return path;
    }

private:
    std::string m_path;
};

struct ChooserCase {
    const char* name;
    CFileDialog::Kind kind;
    // Below the temporary folder: where it starts, and what is typed ("" to
    // cancel).
    const char* start;
    const char* typed;
    bool savesAFile;
    bool foldersOnly;
    const char* offeredName;
};

constexpr ChooserCase kChooserCases[] = {
    // An existing file is the answer, and the chooser itself asks nothing:
    // the save asks in its own words whether to replace it.
    {"SaveOverAnExistingFileAsksNothing", CFileDialog::Kind::kSaveFile, "start/out.img", "existing.img", true, false,
     "out.img"},
    {"SaveANewFile", CFileDialog::Kind::kSaveFile, "start", "new.img", true, false, ""},
    {"OpenAFile", CFileDialog::Kind::kOpenFile, "start", "existing.img", false, false, ""},
    {"AFolder", CFileDialog::Kind::kFolder, "start", "start/inner", false, true, ""},
    {"CancelledSaveGivesNoPath", CFileDialog::Kind::kSaveFile, "start/out.img", "", true, false, "out.img"},
    {"CancelledFolderGivesNoPath", CFileDialog::Kind::kFolder, "start", "", false, true, ""},
};

void PrintTo(const ChooserCase& c, std::ostream* out)
{
    *out << c.name;
}

class DesktopFileChooser : public ::testing::TestWithParam<ChooserCase> {
protected:
    void SetUp() override
    {
        AfxSetResourceHandle(&TestDialogResources());
        ASSERT_TRUE(m_dialog.Create());
        m_app.m_pMainWnd = &m_dialog;
        ASSERT_TRUE(wd::Activate(m_dialog));
    }

    CTestApp m_app;
    CTestDialog m_dialog;
};

TEST_P(DesktopFileChooser, IsTheToolkitsOwnAndReturnsWhatWasTyped)
{
    const ChooserCase& c = GetParam();
    TempFolder temp;
    ASSERT_FALSE(temp.Path().empty());
    temp.MakeFolder("start");
    temp.MakeFolder("start/inner");
    temp.MakeFile("start/existing.img");
    const std::string typed = *c.typed == '\0' ? std::string() : temp.Path() + "/" + c.typed;
    // A path typed whole: the chooser's own folder plays no part in it.
    const std::string answer = c.kind == CFileDialog::Kind::kFolder || *c.typed == '\0'
                                   ? typed
                                   : temp.Path() + "/start/" + c.typed;

    CMessageBoxRecorder boxes;
    wd::FileChooserAnswers answers({answer});
    CFileDialog chooser(c.kind, &m_dialog);
    chooser.SetTitle(Utf8ToMultiByte("保存先").c_str());
    chooser.SetInitialPath(temp.Path() + "/" + c.start);
    const INT_PTR result = chooser.DoModal();

    ASSERT_EQ(answers.Seen().size(), 1u);
    const wd::FileChooserSeen& seen = answers.Seen().front();
    EXPECT_TRUE(seen.toolkitsOwn);
    EXPECT_FALSE(seen.asksBeforeOverwriting && c.savesAFile);
    EXPECT_EQ(seen.savesAFile, c.savesAFile);
    EXPECT_EQ(seen.foldersOnly, c.foldersOnly);
    EXPECT_EQ(seen.title, "保存先");
    EXPECT_EQ(seen.folder, temp.Path() + "/start");
    EXPECT_EQ(seen.offeredName, c.offeredName);
    EXPECT_EQ(seen.accessibleRole, "dialog");
    EXPECT_TRUE(boxes.GetRecords().empty());
    if (answer.empty()) {
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(chooser.GetPath(), "");
    } else {
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(chooser.GetPath(), answer);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, DesktopFileChooser, ::testing::ValuesIn(kChooserCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
