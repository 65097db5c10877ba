/*
 * Lists the files of a FAT or exFAT image by parsing the text output of The Sleuth Kit's tools.
 * The volume's geometry is read first, because the sector numbers given for each file can be
 * turned into cluster numbers only with it. Each accepted line of the name listing then leads to
 * one more tool run for that entry's size and sectors, and the result is stored under its path.
 */
#include "SleuthKit.h"

#include <sstream>

#include "ImageTools.h"

namespace sleuthkit {

namespace {

struct Geometry {
    std::uint64_t sectorSize = 0;
    std::uint64_t clusterSize = 0;
    std::uint64_t firstClusterSector = 0;  // where cluster 2 begins
};

// The line must begin with `caption`. Parsing stops at the first character that is no digit, so a
// range such as "100 - 200" yields 100; text without a leading number makes stoull throw.
std::uint64_t NumberAfter(const std::string& line, const std::string& caption)
{
    return std::stoull(line.substr(caption.size()));
}

bool ReadGeometry(const std::string& image, Geometry& geometry)
{
    std::string out;
    if (!imagetools::Run({"fsstat", image}, &out))
        return false;
    std::istringstream lines(out);
    bool clusterArea = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Sector Size: ", 0) == 0)
            geometry.sectorSize = NumberAfter(line, "Sector Size: ");
        else if (line.rfind("Cluster Size: ", 0) == 0)
            geometry.clusterSize = NumberAfter(line, "Cluster Size: ");
        // FAT states where its clusters begin; exFAT's cluster heap is its
        // data area.
        else if (line.rfind("** Cluster Area: ", 0) == 0) {
            // Once seen, the cluster area wins over the data area, whichever line comes first. On
            // FAT12 and FAT16 the data area begins with the root directory, so counting from it
            // would shift every cluster number.
            geometry.firstClusterSector = NumberAfter(line, "** Cluster Area: ");
            clusterArea = true;
        } else if (!clusterArea && line.rfind("* Data Area: ", 0) == 0)
            geometry.firstClusterSector = NumberAfter(line, "* Data Area: ");
    }
    // Guarantees at least one sector per cluster, which ReadInode relies on when it divides.
    return geometry.sectorSize != 0 && geometry.clusterSize >= geometry.sectorSize;
}

bool ReadInode(const std::string& image, const Geometry& geometry, Listed& file)
{
    std::string out;
    if (!imagetools::Run({"istat", image, file.inode}, &out))
        return false;
    std::istringstream lines(out);
    bool sectors = false;
    const std::uint64_t perCluster = geometry.clusterSize / geometry.sectorSize;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Size: ", 0) == 0)
            file.size = NumberAfter(line, "Size: ");
        if (line.rfind("Sectors:", 0) == 0) {
            sectors = true;
            continue;
        }
        if (!sectors)
            continue;
        std::istringstream numbers(line);
        // istat pads its last line of sectors with zeros.
        for (std::uint64_t sector; numbers >> sector;) {
            // Besides the padding, this drops the sectors of a FAT12 or FAT16 root directory,
            // which lie before cluster 2 and have no cluster number.
            if (sector < geometry.firstClusterSector)
                continue;
            // Clusters are numbered from 2. With 8 sectors per cluster and a first sector of 100,
            // sectors 100 to 107 give cluster 2 and sector 108 gives 3.
            const auto cluster = static_cast<std::uint32_t>((sector - geometry.firstClusterSector) / perCluster + 2);
            // The sectors of one cluster follow each other, so comparing with the last entry is
            // enough to add it once, and the listed order is kept.
            if (file.clusters.empty() || file.clusters.back() != cluster)
                file.clusters.push_back(cluster);
        }
    }
    return true;
}

}  // namespace

bool HaveTools()
{
    return imagetools::HaveTools({"fls", "istat", "fsstat"});
}

bool ListFiles(const std::string& image, std::map<std::string, Listed>& files)
{
    Geometry geometry;
    std::string out;
    if (!ReadGeometry(image, geometry) || !imagetools::Run({"fls", "-r", "-p", image}, &out))
        return false;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        // "r/r * 4:\tOLD.BAK", "d/d 3:\tDCIM", "v/v 1047427:\t$MBR"
        const auto tab = line.find('\t');
        if (tab == std::string::npos || line.size() < 4 || line[0] == 'v' || line[0] == 'V')
            continue;
        const std::string path = line.substr(tab + 1);
        if (path.find("(Volume Label Entry)") != std::string::npos)
            continue;
        Listed file;
        file.directory = line[0] == 'd';
        // Skips the type and its space: "r/r * 4:" leaves "* 4:", the mark sets `deleted`, and the
        // text before the colon gives inode "4".
        std::string head = line.substr(4, tab - 4);
        file.deleted = head.rfind("* ", 0) == 0;
        if (file.deleted)
            head = head.substr(2);
        if (head.rfind("(realloc) ", 0) == 0)
            head = head.substr(10);
        file.inode = head.substr(0, head.find(':'));
        if (!ReadInode(image, geometry, file))
            return false;
        // A later line with the same path replaces the earlier one. Entries stored before a
        // failure stay in the map, which is not cleared at the start either.
        files[path] = file;
    }
    return true;
}

}  // namespace sleuthkit
