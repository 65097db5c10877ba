#pragma once

#include <iosfwd>
#include <string>

// A path of 255 characters, 60 folders deep, as a camera or a sync tool
// leaves one on a card: folders "f01" to "f60", one inside the other, and
// in the deepest the file "The end (1).jpg" and the deleted "Gone (2).jpg".
// On FAT the folders are lowercase 8.3 names and the files have long names;
// made with mtools, and with the tests' exFAT writer.
namespace deeppath {

inline constexpr int kDepth = 60;
inline constexpr const char* kFileName = "The end (1).jpg";
inline constexpr const char* kDeletedName = "Gone (2).jpg";

// "f01/f02/…/f60/The end (1).jpg", 255 characters.
std::string FilePath();
std::string DeletedPath();
// The path of folder `level` (1 to 60): "f01/…/f07".
std::string FolderPath(int level);

// A FAT16 volume of 8 MiB, 512-byte sectors and clusters.
bool MakeFat(const std::string& image);
// An exFAT volume of 8 MiB with clusters of 4 KiB.
bool MakeExFat(const std::string& image);

// The volumes the path is tested on, one a file system, as a table of cases.
struct Volume {
    const char* name;
    bool (*make)(const std::string& image);
};
inline constexpr Volume kVolumes[] = {{"Fat16", MakeFat}, {"ExFat", MakeExFat}};
void PrintTo(const Volume& volume, std::ostream* out);

}  // namespace deeppath
