/*
 * Makes the sample FAT and exFAT images, walks an image file through the same disk classes a drive
 * would use, and turns rows into forms that tests can compare. The two makers write much the same
 * tree, each with a deleted OLD.BAK, and return false when a tool fails. ImageWalk does everything
 * in its constructor, so the image must be finished before one is built. Paths are compared as
 * UTF-8 and chains as plain lists of cluster numbers.
 */
#include "WalkImages.h"

#include "platform/text/CodePage.h"
#include "tests/support/ExFatImages.h"
#include "tests/support/ImageTools.h"

namespace walkimages {

using imagetools::Run;
using imagetools::RunScript;

// `fatArgs` must not be empty, and its last item is the size. In the script OLD.BAK is copied and
// deleted last, so that no later copy can take over its entry or its clusters.
bool MakeFatSample(const std::string& path, const std::vector<std::string>& fatArgs)
{
    // A fixed volume ID and --invariant keep the file system the same from run to run.
    std::vector<std::string> mkfs{"mkfs.fat", "-C", "--invariant", "-i", "4d6f7276", "-n", "SAMPLE"};
    // mkfs.fat wants the image before the size, so the path goes in ahead of the last argument:
    // "-r 512 16384" becomes "-r 512 <path> 16384".
    mkfs.insert(mkfs.end(), fatArgs.begin(), fatArgs.end() - 1);
    mkfs.push_back(path);
    mkfs.push_back(fatArgs.back());
    // With -C mkfs.fat creates the file itself and refuses one that already exists.
    Run({"rm", "-f", path});
    if (!Run(mkfs))
        return false;
    // GAP.TXT is freed after AFTER.TXT took the cluster behind it, so that
    // FRAG.TXT fills the gap and goes on behind AFTER.TXT.
    return RunScript(
        "export MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8 TZ=UTC\n"
        "img='" + path + "'\n"
        "d=$(mktemp -d); trap 'rm -rf \"$d\"' EXIT\n"
        "mkdir -p \"$d/DCIM/100CANON/深い\" \"$d/Long folder name\"\n"
        "printf 'hello\\r\\n' >\"$d/README.TXT\"\n"
        "printf 'a long name\\r\\n' >\"$d/Long folder name/A file with a long name.txt\"\n"
        "printf 'nihongo\\r\\n' >\"$d/DCIM/100CANON/日本語のファイル.txt\"\n"
        "seq 1 400 >\"$d/DCIM/100CANON/深い/IMG_0001.JPG\"\n"
        "seq 1 300 >\"$d/GAP.TXT\"; printf 'x\\r\\n' >\"$d/AFTER.TXT\"\n"
        "seq 1 3000 >\"$d/FRAG.TXT\"; printf 'bye\\r\\n' >\"$d/OLD.BAK\"\n"
        "mcopy -i \"$img\" -s \"$d/DCIM\" \"$d/Long folder name\" \"$d/README.TXT\" \"$d/GAP.TXT\" \"$d/AFTER.TXT\" ::/\n"
        "mdel -i \"$img\" ::/GAP.TXT\n"
        // FAT32 keeps a hint of the next free cluster in its information
        // sector; without it mtools looks from cluster 2 and finds the gap.
        "if [ \"$(dd if=\"$img\" bs=1 skip=82 count=5 status=none)\" = FAT32 ]; then\n"
        "  printf '\\377\\377\\377\\377' | dd of=\"$img\" bs=1 seek=1004 conv=notrunc status=none\n"
        "fi\n"
        "mcopy -i \"$img\" \"$d/FRAG.TXT\" \"$d/OLD.BAK\" ::/\n"
        "mdel -i \"$img\" ::/OLD.BAK\n");
}

bool MakeExFatSample(const std::string& path, const char* clusterSize)
{
    if (!exfatimages::MakeSuperfloppy(path, 8, clusterSize))
        return false;
    using exfatimages::TreeItem;
    // Each folder stands before what it holds. The sizes 7, 9 and 13 are those of the short texts
    // in the FAT sample.
    std::vector<TreeItem> items = {
        {u"DCIM", true, 0, true, false, false},
        {u"DCIM/100CANON", true, 0, false, false, false},
        {u"DCIM/100CANON/深い", true, 0, true, false, false},
        {u"DCIM/100CANON/深い/IMG_0001.JPG", false, 9000, true, true, false},
        {u"DCIM/100CANON/日本語のファイル.txt", false, 9, false, false, false},
        {u"Long folder name", true, 0, true, false, false},
        {u"Long folder name/A file with a long name.txt", false, 13, true, false, false},
        {u"README.TXT", false, 7, true, false, false},
        {u"OLD.BAK", false, 5000, false, false, true},
        {u"empty.txt", false, 0, true, false, false},
    };
    return exfatimages::AddTree(path, 0, items);
}

ImageWalk::ImageWalk(const std::string& path)
{
    m_devices.AddImage(0, path);
    // The image added as number 0 is opened under the name of the first physical drive. On failure
    // the constructor just returns, and `m_walked` is not set from the walk.
    if (!m_disk.Probe("PHYSICALDRIVE0") || !m_disk.GetLayout(m_layout))
        return;
    m_source = std::make_unique<CDiskWalkSource>(m_disk);
    if (!m_walk.Start(*m_source, m_layout))
        return;
    while (m_walk.Step()) {
    }
    // The loop also ends when Step gives up, so the walk's own progress decides whether it got to
    // the end.
    m_walked = m_walk.GetProgress().complete;
}

// The walk keeps names in a multi-byte code page; going through UTF-32 gives the UTF-8 that fls
// prints and the tests' literals use.
std::string Utf8Path(const CFileWalk& walk, std::size_t row)
{
    std::string out;
    for (const char32_t c : MultiByteToUtf32(walk.GetPath(row).View()))
        AppendUtf8(out, c);
    return out;
}

// Starts at 1 to pass over the root's row, and gives -1 if no row matches.
long FindRow(const CFileWalk& walk, const std::string& path)
{
    for (std::size_t i = 1; i < walk.GetRowCount(); ++i)
        if (Utf8Path(walk, i) == path)
            return static_cast<long>(i);
    return -1;
}

// Writes each run out in full, in chain order: a run of 3 from cluster 6 becomes 6, 7, 8. A row
// without runs gives an empty list.
std::vector<std::uint32_t> ClustersOf(const CFileWalk& walk, std::size_t row)
{
    std::vector<std::uint32_t> clusters;
    for (const ClusterRun& run : walk.GetRuns(row))
        for (std::uint32_t i = 0; i < run.count; ++i)
            clusters.push_back(run.first + i);
    return clusters;
}

}  // namespace walkimages
