// `morvane --export` started through sudo: root reads the card, but the
// files are written with the rights of the user who started it, belong to
// that user, go only where that user may write, and never through a
// symbolic link in the destination. Root only; sudo is stood in for by the
// variables it leaves (SUDO_UID, SUDO_GID, SUDO_USER), with nobody as the
// user.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "ExportRun.h"
#include "RecoverImages.h"
#include "tests/support/ImageTools.h"
#include "tests/support/SkipOrFail.h"

namespace {

using namespace exportrun;

constexpr uid_t kNobody = 65534;
const std::string kAsNobody = "SUDO_UID=65534 SUDO_GID=65534 SUDO_USER=nobody";

class UserRights : public testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root can start the program on another user's behalf";
        if (!imagetools::HaveTools({"mkfs.fat", "mcopy", "setsid"}))
            SKIP_OR_FAIL() << "dosfstools, mtools and setsid are needed";
        // The temporary folder is root's own (0700); nobody must reach the
        // destinations below it, and nothing else.
        ::chmod(m_dir.Path().c_str(), 0755);
        m_image = m_dir.File("card.img");
        ASSERT_TRUE(walkimages::MakeFatSample(m_image, {"-F", "12", "-s", "1", "-r", "224", "1440"}))
            << imagetools::LastFailure();
        ::chmod(m_image.c_str(), 0600);
    }

    std::string NobodysFolder(const std::string& name)
    {
        const std::string path = m_dir.File(name);
        ::mkdir(path.c_str(), 0755);
        EXPECT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
        return path;
    }

    imagetools::TempDir m_dir;
    std::string m_image;
};

TEST_F(UserRights, FilesBelongToTheUserWhoStartedIt)
{
    const std::string to = NobodysFolder("out");
    const Outcome run = RunExport(Quote(m_image) + " --to " + Quote(to), kAsNobody);
    ASSERT_EQ(run.status, 0) << run.err;
    int seen = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(to)) {
        struct stat info {};
        ASSERT_EQ(::lstat(entry.path().c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, kNobody) << entry.path() << " belongs to " << info.st_uid;
        EXPECT_EQ(info.st_gid, kNobody) << entry.path();
        ++seen;
    }
    EXPECT_GE(seen, 8) << "the files, their folders, the report and the mapfile";
    EXPECT_TRUE(std::filesystem::exists(to + "/README.TXT"));
    EXPECT_TRUE(std::filesystem::exists(to + "/morvane-report.json"));
}

TEST_F(UserRights, AFolderTheUserCannotWriteIsRefused)
{
    const std::string to = m_dir.File("roots");
    ::mkdir(to.c_str(), 0755);  // root's: nobody may not write in it
    const Outcome run = RunExport(Quote(m_image) + " --to " + Quote(to), kAsNobody);
    EXPECT_EQ(run.status, 2) << run.out;
    EXPECT_FALSE(run.err.empty());
    EXPECT_TRUE(std::filesystem::is_empty(to)) << "root's rights were used";
}

// A --to that does not exist yet is made as the user too: inside the user's
// own folder it belongs to the user; where the user may not make it, it is
// not made at all.
TEST_F(UserRights, AFolderToMakeIsMadeAsTheUser)
{
    const std::string to = NobodysFolder("out") + "/new";
    const Outcome run = RunExport(Quote(m_image) + " --to " + Quote(to), kAsNobody);
    ASSERT_EQ(run.status, 0) << run.err;
    struct stat info {};
    ASSERT_EQ(::stat(to.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, kNobody) << to << " was made by root";
}

TEST_F(UserRights, AFolderTheUserCannotMakeIsNotMade)
{
    const std::string roots = m_dir.File("roots");
    ::mkdir(roots.c_str(), 0755);
    const Outcome run = RunExport(Quote(m_image) + " --to " + Quote(roots + "/new"), kAsNobody);
    EXPECT_EQ(run.status, 2) << run.out;
    EXPECT_FALSE(std::filesystem::exists(roots + "/new")) << "made with root's rights";
}

TEST_F(UserRights, SymbolicLinksInTheDestinationAreNotFollowed)
{
    const std::string to = NobodysFolder("out");
    // Places the user could write to anyway, so that only following the
    // links would put anything there.
    const std::string elsewhere = NobodysFolder("elsewhere");
    const std::string victim = elsewhere + "/victim.txt";
    imagetools::WriteFile(victim, recoverimages::Bytes("untouched"));
    ASSERT_EQ(::chown(victim.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::symlink(victim.c_str(), (to + "/README.TXT").c_str()), 0);
    ASSERT_EQ(::symlink(elsewhere.c_str(), (to + "/DCIM").c_str()), 0);

    const Outcome run = RunExport(Quote(m_image) + " --to " + Quote(to), kAsNobody);
    EXPECT_NE(run.status, 2) << run.err;
    EXPECT_EQ(imagetools::ReadText(victim), "untouched") << "written through README.TXT's link";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(elsewhere))
        if (entry.path() != victim)
            ADD_FAILURE() << entry.path() << " was written through DCIM's link";
    // The links stay links.
    EXPECT_TRUE(std::filesystem::is_symlink(to + "/README.TXT"));
    EXPECT_TRUE(std::filesystem::is_symlink(to + "/DCIM"));
}

}  // namespace
