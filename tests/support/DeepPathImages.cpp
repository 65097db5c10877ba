/*
 * Builds a FAT16 and an exFAT image holding the same deep folder chain, with one kept and one
 * deleted file at its bottom. Both makers take their names from the path functions, so the paths a
 * test expects match those written.
 */
#include "DeepPathImages.h"

#include <cstdio>
#include <ostream>
#include <vector>

#include "ExFatImages.h"
#include "ImageTools.h"

namespace deeppath {

namespace {

// Two digits keep every name at three characters: 60 names and 59 slashes make 239, and a slash
// with the 15 of kFileName makes 255.
std::string Folder(int level)
{
    char name[16];
    std::snprintf(name, sizeof name, "f%02d", level);
    return name;
}

// Widens byte by byte, which is right for ASCII only.
std::u16string Ascii16(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

}  // namespace

std::string FolderPath(int level)
{
    std::string path;
    for (int k = 1; k <= level; ++k)
        path += (k > 1 ? "/" : "") + Folder(k);
    return path;
}

std::string FilePath()
{
    return FolderPath(kDepth) + "/" + kFileName;
}

std::string DeletedPath()
{
    return FolderPath(kDepth) + "/" + kDeletedName;
}

bool MakeFat(const std::string& image)
{
    // The script runs only if the volume was made. The file is copied in first and then deleted,
    // so its traces remain.
    return imagetools::Run({"mkfs.fat", "-C", "--invariant", "-i", "4d6f7276", "-n", "DEEP", "-F", "16", "-s", "1", "-r",
                            "512", image, "8192"}) &&
           imagetools::RunScript("export MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8 TZ=UTC\n"
                                 "d=$(mktemp -d); trap 'rm -rf \"$d\"' EXIT\n"
                                 "mkdir -p \"$d/" + FolderPath(kDepth) + "\"\n"
                                 "seq 1 2000 >\"$d/" + FilePath() + "\"\n"
                                 "seq 1 1000 >\"$d/" + DeletedPath() + "\"\n"
                                 "mcopy -i '" + image + "' -s \"$d/f01\" ::/\n"
                                 "mdel -i '" + image + "' \"::/" + DeletedPath() + "\"\n");
}

bool MakeExFat(const std::string& image)
{
    std::vector<exfatimages::TreeItem> items;
    for (int level = 1; level <= kDepth; ++level)
        items.push_back({Ascii16(FolderPath(level)), true});
    // 8893 and 3893 are the byte counts of "seq 1 2000" and "seq 1 1000" in MakeFat.
    items.push_back({Ascii16(FilePath()), false, 8893});
    exfatimages::TreeItem deleted{Ascii16(DeletedPath()), false, 3893};
    deleted.deleted = true;
    items.push_back(deleted);
    return exfatimages::MakeSuperfloppy(image, 8, "4K") && exfatimages::AddTree(image, 0, items);
}

// GoogleTest picks this up to show a case by name.
void PrintTo(const Volume& volume, std::ostream* out)
{
    *out << volume.name;
}

}  // namespace deeppath
