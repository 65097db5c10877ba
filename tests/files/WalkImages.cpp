/*
 * Makes sample volumes with outside tools and reads them in two ways, so that tests can compare
 * the results. An image is written first; ImageWalk then opens and walks it within its
 * constructor, while RunFls and RunIstat run The Sleuth Kit on the same file and parse its text.
 * The inode text from RunFls is what RunIstat asks with, and the walk's geometry turns istat's
 * sectors into clusters. Utf8Path and ClustersOf bring the walk's rows into the form of the tools'
 * answers. The two sides share only the image file, which must be complete before either reads it.
 */
#include "WalkImages.h"

#include <sstream>

#include "platform/text/CodePage.h"
#include "tests/support/ExFatImages.h"
#include "tests/support/ImageTools.h"

namespace walkimages {

using imagetools::Run;
using imagetools::RunScript;

// `fatArgs` must not be empty, since its last element is taken as the size. The path is put
// between single quotes in the script, so it must not contain one.
bool MakeFatSample(const std::string& path, const std::vector<std::string>& fatArgs)
{
    // The fixed volume ID and --invariant keep the volume's metadata the same from run to run.
    std::vector<std::string> mkfs{"mkfs.fat", "-C", "--invariant", "-i", "4d6f7276", "-n", "SAMPLE"};
    // mkfs.fat wants the size behind the path: {"-F", "16", "16384"} becomes -F 16, the path, then
    // 16384.
    mkfs.insert(mkfs.end(), fatArgs.begin(), fatArgs.end() - 1);
    mkfs.push_back(path);
    mkfs.push_back(fatArgs.back());
    // mkfs.fat -C creates the file itself and refuses one that exists.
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
    // The sizes 9, 13 and 7 are those of the texts MakeFatSample writes. Unlike that tree, this
    // one has an empty file and no FRAG.TXT.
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

// Each failed step returns early and leaves m_walked false, so a test must check Walked() before
// it uses the rest.
ImageWalk::ImageWalk(const std::string& path)
{
    m_devices.AddImage(0, path);
    if (!m_disk.Probe("PHYSICALDRIVE0") || !m_disk.GetLayout(m_layout))
        return;
    // Made only once the layout is known; Source() dereferences this pointer and needs it set.
    m_source = std::make_unique<CDiskWalkSource>(m_disk);
    if (!m_walk.Start(*m_source, m_layout))
        return;
    while (m_walk.Step()) {
    }
    // Step returning false only ends the loop; whether the walk got through is read from its
    // progress.
    m_walked = m_walk.GetProgress().complete;
}

namespace {

// Writes one, two or three bytes, enough for values up to 0xFFFF. U+65E5 becomes E6 97 A5: 6 from
// the top four bits, then 0x17 and 0x25 from the two groups of six.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

// Goes from the walk's multibyte path to UTF-16 and from there to UTF-8, as fls prints UTF-8
// names.
std::string Utf8Path(const CFileWalk& walk, std::size_t row)
{
    std::string out;
    for (const char16_t c : MultiByteToUnicode(walk.GetPath(row).View()))
        AppendUtf8(out, c);
    return out;
}

// Starts at row 1, so row 0 is never found. Each call converts the paths anew until one matches.
long FindRow(const CFileWalk& walk, const std::string& path)
{
    for (std::size_t i = 1; i < walk.GetRowCount(); ++i)
        if (Utf8Path(walk, i) == path)
            return static_cast<long>(i);
    return -1;
}

// Adds to `entries` without clearing it; a path listed twice keeps its later line.
bool RunFls(const std::string& image, std::map<std::string, FlsEntry>& entries)
{
    std::string out;
    if (!Run({"fls", "-r", "-p", image}, &out))
        return false;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        // "r/r * 4:\tOLD.BAK", "d/d 3:\tDCIM"
        const auto tab = line.find('\t');
        if (tab == std::string::npos || line.size() < 4)
            continue;
        const std::string path = line.substr(tab + 1);
        // Type v or V marks the virtual files and folders fls adds itself. These and the volume
        // label have no row in the walk.
        if (line[0] == 'v' || line[0] == 'V' || path.find("(Volume Label Entry)") != std::string::npos)
            continue;
        FlsEntry entry;
        entry.directory = line[0] == 'd';
        // For "r/r * 4:" this leaves "* 4:"; the star marks it deleted and is cut off, then
        // everything before the colon, "4", is the inode.
        std::string head = line.substr(4, tab - 4);
        entry.deleted = head.rfind("* ", 0) == 0;
        if (entry.deleted)
            head = head.substr(2);
        // The mark stands behind the star, so it can only be cut once the star is gone.
        if (head.rfind("(realloc) ", 0) == 0)
            head = head.substr(10);
        entry.inode = head.substr(0, head.find(':'));
        entries[path] = entry;
    }
    return true;
}

bool RunIstat(const std::string& image, const std::string& inode, const VolumeGeometry& g, IstatEntry& entry)
{
    std::string out;
    if (!Run({"istat", image, inode}, &out))
        return false;
    std::istringstream lines(out);
    std::string line;
    bool sectors = false;
    // The geometry is in bytes and istat counts sectors of 512 bytes.
    const std::int64_t dataSector = g.dataStart / 512;
    const std::int64_t perCluster = g.clusterSize / 512;
    while (std::getline(lines, line)) {
        if (line.rfind("Size: ", 0) == 0)
            entry.size = std::stoull(line.substr(6));
        // The numbers begin on the lines after this heading; until then only the size is picked
        // out.
        if (line.rfind("Sectors:", 0) == 0) {
            sectors = true;
            continue;
        }
        if (!sectors)
            continue;
        std::istringstream numbers(line);
        // Stops at the line's end or at the first text that isn't a number.
        for (std::int64_t sector; numbers >> sector;) {
            // Sectors before the data area, such as those of a FAT12 or FAT16 root, belong to no
            // cluster.
            if (sector == 0 || sector < dataSector)
                continue;
            // With data from sector 100 and 4 sectors a cluster, sectors 100 to 103 give cluster 2
            // and 104 gives 3. The check below keeps one entry for each such group.
            const auto cluster = static_cast<std::uint32_t>((sector - dataSector) / perCluster + 2);
            if (entry.clusters.empty() || entry.clusters.back() != cluster)
                entry.clusters.push_back(cluster);
        }
    }
    return true;
}

// Spells out the runs in the order the walk gives them: a run from 2 with count 3 becomes 2, 3, 4.
// A row without runs gives an empty list.
std::vector<std::uint32_t> ClustersOf(const CFileWalk& walk, std::size_t row)
{
    std::vector<std::uint32_t> clusters;
    for (const ClusterRun& run : walk.GetRuns(row))
        for (std::uint32_t i = 0; i < run.count; ++i)
            clusters.push_back(run.first + i);
    return clusters;
}

}  // namespace walkimages
