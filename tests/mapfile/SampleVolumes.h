#pragma once

#include <ostream>
#include <string>
#include <vector>

// The file walk's sample tree (tests/files/WalkImages.h) on FAT12, FAT16,
// FAT32 and exFAT, as a volume alone and inside a partition that begins at
// 1 MiB, so that positions on the drive differ from those in the volume.
namespace samplevolumes {

struct Sample {
    const char* name;
    bool exFat;
    bool partitioned;
    std::vector<std::string> mkfsArgs;  // FAT: options and the size in KiB; exFAT: the cluster size
};
inline void PrintTo(const Sample& sample, std::ostream* out)
{
    *out << sample.name;
}

// The samples the engine's tests run on.
const std::vector<Sample>& All();

// Makes the sample at `path`; false when a tool is missing or fails.
bool Make(const Sample& sample, const std::string& path);

// mkfs.fat, mkfs.exfat, mtools and sfdisk are installed.
bool HaveTools();

}  // namespace samplevolumes
