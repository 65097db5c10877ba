// A hostile card's tree 100,000 folders deep is a valid input: saving it
// makes every folder and the file at the bottom, in memory and on disk, at a
// cost linear in the rows. A full path per row (or a destination that opens
// each path from the top) costs the square of the depth: tens of gigabytes
// and hours; a descriptor per level kept open runs out of descriptors.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "recover/CFolderDestination.h"
#include "recover/CMemoryDestination.h"
#include "recover/CRecoverJob.h"
#include "recover/RecoverPlan.h"
#include "tests/files/WalkImages.h"
#include "tests/support/DeepTree.h"
#include "tests/support/ImageTools.h"

namespace {

constexpr std::size_t kDepth = 100000;
// What a row may cost beyond its names, all told: its row in the walk, its
// plan, its saved record, the destination's node and, in memory, its record
// in the report (some 600 bytes, in a buffer that grows by doubling). A path
// per row kept whole up to PATH_MAX costs more than this alone; kept whole
// without a limit, the square of the depth: some 45 GB here.
// AddressSanitizer puts red zones around every block and keeps freed ones
// in a quarantine of 256 MiB: it multiplies what a row costs, but not by the
// depth, so the bound still tells linear from square.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::uint64_t kSanitizerFactor = 4;
constexpr std::uint64_t kSanitizerFixedBytes = std::uint64_t{256} << 20;
#else
constexpr std::uint64_t kSanitizerFactor = 1;
constexpr std::uint64_t kSanitizerFixedBytes = 0;
#endif
constexpr std::uint64_t kBytesPerRow = 4096 * kSanitizerFactor;
constexpr std::uint64_t kCopiesOfAName = 8 * kSanitizerFactor;
constexpr std::uint64_t kFixedBytes = (std::uint64_t{64} << 20) + kSanitizerFixedBytes;

std::uint64_t PeakBytes()
{
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
}

std::string FolderName(std::size_t level, std::size_t nameLength)
{
    if (nameLength > 0)
        return deeptree::DeepName(level, nameLength);
    char name[16];
    std::snprintf(name, sizeof name, "D%07zu", level);
    return name;
}

// Removes folder `name` of `top` and all below it with paths of one name,
// since remove_all would need paths longer than the kernel takes: down into
// each folder, then up through "..".
void RemoveTree(int top, const std::string& name)
{
    std::vector<std::string> names{name};
    int fd = ::openat(top, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    while (fd >= 0) {
        std::string folder;
        DIR* dir = ::fdopendir(::dup(fd));
        while (dir != nullptr) {
            const dirent* entry = ::readdir(dir);
            if (entry == nullptr)
                break;
            const std::string child = entry->d_name;
            if (child == "." || child == "..")
                continue;
            if (entry->d_type == DT_DIR)
                folder = child;
            else
                ::unlinkat(fd, child.c_str(), 0);
        }
        if (dir != nullptr)
            ::closedir(dir);
        if (!folder.empty()) {
            const int next = ::openat(fd, folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            ::close(fd);
            fd = next;
            names.push_back(folder);
            continue;
        }
        const int parent = names.size() == 1 ? ::dup(top) : ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        ::unlinkat(parent, names.back().c_str(), AT_REMOVEDIR);
        names.pop_back();
        if (names.empty()) {
            ::close(parent);
            return;
        }
        fd = parent;
    }
}

struct DeepCase {
    const char* name;
    bool onDisk;             // a temporary folder; else memory
    std::size_t nameLength;  // 0: short names alone
};

const DeepCase kDeepCases[] = {
    {"MemoryShortNames", false, 0},
    {"FolderShortNames", true, 0},
    {"MemoryLongNames", false, 64},
    {"FolderLongNames", true, 64},
};

void PrintTo(const DeepCase& c, std::ostream* out)
{
    *out << c.name;
}

class DeepTreeSave : public ::testing::TestWithParam<DeepCase> {};

TEST_P(DeepTreeSave, MakesEveryFolderAndTheFileInMemoryLinearInTheRows)
{
    const DeepCase& c = GetParam();
    imagetools::TempDir dir;
    const std::string image = dir.File("deep.img");
    ASSERT_TRUE(deeptree::MakeDeepFat32(image, kDepth, c.nameLength));
    const std::string to = dir.File("saved");
    ASSERT_EQ(::mkdir(to.c_str(), 0755), 0);

    const auto start = std::chrono::steady_clock::now();
    const std::uint64_t before = PeakBytes();
    walkimages::ImageWalk walked(image);
    ASSERT_TRUE(walked.Walked());
    ASSERT_EQ(walked.Walk().GetRowCount(), kDepth + 2) << "the root, every folder, and the file";

    std::vector<FilePlan> plans;
    ASSERT_TRUE(PlanTree(walked.Walk(), 0, false, walked.Source(), walked.Disk().GetVolumeFacts(), plans));
    ASSERT_EQ(plans.size(), kDepth + 1);

    CMemoryDestination memory;
    CFolderDestination folder;
    std::string error;
    if (c.onDisk) {
        ASSERT_TRUE(folder.Open(to, false, error)) << error;
    }
    IRecoverDestination& destination = c.onDisk ? static_cast<IRecoverDestination&>(folder) : memory;
    CRecoverJob job;
    job.Start(walked.Source(), std::move(plans), destination, nullptr);
    while (job.Step()) {
    }
    std::string reportName;
    ASSERT_TRUE(job.WriteReport(destination, DescribeSource(image, 0, 0), error, &reportName)) << error;
    const std::uint64_t growth = PeakBytes() - before;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    ASSERT_EQ(job.GetSaved().size(), kDepth + 1);
    for (const SavedFile& saved : job.GetSaved())
        ASSERT_TRUE(saved.error.empty() && saved.complete) << saved.target << ": " << saved.error;
    const SavedFile& last = job.GetSaved().back();
    EXPECT_TRUE(last.targetElided && last.pathElided) << "a path of 100,000 names is kept whole";
    EXPECT_LT(last.target.size(), kLongestWholePath);
    const std::string end = FolderName(kDepth, c.nameLength) + "/END.TXT";
    ASSERT_GE(last.target.size(), end.size());
    EXPECT_EQ(last.target.substr(last.target.size() - end.size()), end);

    // Every folder, one inside the other, and the file at the bottom, empty.
    std::string reportText;
    if (c.onDisk) {
        int at = ::open(to.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (std::size_t level = 1; level <= kDepth && at >= 0; ++level) {
            const int next = ::openat(at, FolderName(level, c.nameLength).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            ::close(at);
            at = next;
            ASSERT_GE(at, 0) << "folder " << level << " was not made";
        }
        struct stat status {};
        ASSERT_EQ(::fstatat(at, "END.TXT", &status, AT_SYMLINK_NOFOLLOW), 0) << "the file at the bottom was not made";
        EXPECT_TRUE(S_ISREG(status.st_mode));
        EXPECT_EQ(status.st_size, 0);
        ::close(at);
        const std::vector<std::uint8_t> bytes = imagetools::ReadFile(to + "/" + reportName);
        reportText.assign(bytes.begin(), bytes.end());
        const int top = ::open(to.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        RemoveTree(top, FolderName(1, c.nameLength));
        ::close(top);
    } else {
        std::size_t node = CMemoryDestination::kTop;
        for (std::size_t level = 1; level <= kDepth; ++level) {
            node = memory.FindChild(node, FolderName(level, c.nameLength));
            ASSERT_NE(node, CMemoryDestination::kNone) << "folder " << level << " was not made";
            ASSERT_TRUE(memory.IsFolder(node));
        }
        const std::size_t file = memory.FindChild(node, "END.TXT");
        ASSERT_NE(file, CMemoryDestination::kNone) << "the file at the bottom was not made";
        EXPECT_FALSE(memory.IsFolder(file));
        EXPECT_TRUE(memory.GetFile(file).closed);
        EXPECT_TRUE(memory.GetFile(file).bytes.empty());
        const std::size_t report = memory.FindChild(CMemoryDestination::kTop, reportName);
        ASSERT_NE(report, CMemoryDestination::kNone);
        const std::vector<std::uint8_t>& bytes = memory.GetFile(report).bytes;
        reportText.assign(bytes.begin(), bytes.end());
    }

    // The report streams a record a row, each of bounded length: the deep
    // paths elided, and a key that says so.
    const std::uint64_t reportBytes = reportText.size();
    EXPECT_NE(reportText.find("\"target_elided\":true"), std::string::npos);
    EXPECT_NE(reportText.find("\"path_elided\":true"), std::string::npos);
    std::size_t longest = 0;
    for (std::size_t at = 0; at < reportText.size();) {
        const std::size_t end = std::min(reportText.find('\n', at), reportText.size());
        longest = std::max(longest, end - at);
        at = end + 1;
    }
    EXPECT_LE(longest, 4 * kLongestWholePath) << "a record of the report holds a path of the whole depth";
    reportText = std::string();

    const std::uint64_t rows = kDepth + 2;
    const std::uint64_t bound = kFixedBytes + rows * (kBytesPerRow + kCopiesOfAName * c.nameLength);
    EXPECT_LE(growth, bound) << "the save grew the process by " << growth / 1024 << " KiB for " << rows << " rows";
    std::printf("%s: %zu folders deep saved in %.1f s, peak growth %.1f MiB (%.0f bytes a row), report %.1f MiB\n",
                c.name, kDepth, seconds, static_cast<double>(growth) / (1 << 20),
                static_cast<double>(growth) / static_cast<double>(rows), static_cast<double>(reportBytes) / (1 << 20));
}

INSTANTIATE_TEST_SUITE_P(Trees, DeepTreeSave, ::testing::ValuesIn(kDeepCases),
                         [](const ::testing::TestParamInfo<DeepCase>& info) { return std::string(info.param.name); });

// The folder destination keeps only some of a deep path's descriptors open:
// going back up past those it closed opens them again from one still open,
// and lands in the right folder.
TEST(DeepFolderDestination, LeavingPastTheClosedDescriptorsLandsInTheRightFolder)
{
    constexpr std::size_t kLevels = 30000;  // past the descriptor limit of most sessions
    constexpr std::size_t kBackTo = 7000;
    imagetools::TempDir dir;
    CFolderDestination destination;
    std::string error;
    ASSERT_TRUE(destination.Open(dir.Path(), false, error)) << error;
    for (std::size_t level = 1; level <= kLevels; ++level)
        ASSERT_TRUE(destination.EnterFolder("L" + std::to_string(level), error)) << level << ": " << error;
    for (std::size_t level = kLevels; level > kBackTo; --level)
        destination.LeaveFolder();
    ASSERT_TRUE(destination.OpenFile("here.txt", error)) << error;
    const std::uint8_t byte = 'x';
    ASSERT_TRUE(destination.Write({&byte, 1}, error));
    ASSERT_TRUE(destination.CloseFile(0, false, error));
    ASSERT_TRUE(destination.EnterFolder("side", error)) << error;

    int at = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (std::size_t level = 1; level <= kBackTo && at >= 0; ++level) {
        const int next = ::openat(at, ("L" + std::to_string(level)).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(at);
        at = next;
    }
    ASSERT_GE(at, 0);
    struct stat status {};
    EXPECT_EQ(::fstatat(at, "here.txt", &status, AT_SYMLINK_NOFOLLOW), 0) << "the file is not in folder " << kBackTo;
    EXPECT_EQ(status.st_size, 1);
    EXPECT_EQ(::fstatat(at, "side", &status, AT_SYMLINK_NOFOLLOW), 0) << "the folder is not in folder " << kBackTo;
    ::close(at);
    const int top = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    RemoveTree(top, "L1");
    ::close(top);
}

}  // namespace
