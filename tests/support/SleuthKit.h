#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The Sleuth Kit's view of a FAT or exFAT image, for tests to hold the
// program's rows against: fls for the names, istat for each one's size and
// clusters, fsstat for the sector and cluster sizes that turn istat's
// sectors into clusters. Any sector size the volume states, 4096 included.
namespace sleuthkit {

struct Listed {
    std::string inode;
    bool deleted = false;
    bool directory = false;
    std::uint64_t size = 0;
    std::vector<std::uint32_t> clusters;  // in chain order, as istat lists their sectors
};

// fls, istat and fsstat are installed.
bool HaveTools();

// Every name that `fls -r -p` lists but its virtual files and the volume
// label, by its UTF-8 path. False when a tool failed.
bool ListFiles(const std::string& image, std::map<std::string, Listed>& files);

}  // namespace sleuthkit
