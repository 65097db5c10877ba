/*
 * Builds test images by running system tools in turn. Volumes without a partition table come from
 * one mkfs.fat call that also creates the file; cards go through MakePartitionedCard, which sizes
 * an empty file, writes the table and then formats inside the partition. The partition's start is
 * given twice, to sfdisk and as mkfs.fat's --offset, and the two must agree.
 */
#include "FatImages.h"

#include <string>
#include <vector>

#include "ImageTools.h"

namespace fatimages {

using imagetools::Run;

bool HaveTools()
{
    return imagetools::HaveTools({"mkfs.fat", "sfdisk", "truncate", "mcopy"});
}

bool MakeFloppy12(const std::string& path)
{
    return Run({"mkfs.fat", "-C", "-F", "12", "--invariant", "-i", "12345678", "-n", "FLOPPY", "-f", "2", "-r", "224",
                "-s", "1", "-R", "1", path, "1440"});
}

namespace {

bool MakePartitionedCard(const std::string& path, const char* size, const char* table, std::vector<std::string> mkfs)
{
    // Cutting the file to nothing first drops old content, so the regrown file reads as zeros.
    if (!Run({"truncate", "-s", "0", path}) || !Run({"truncate", "-s", size, path}))
        return false;
    // The table travels as $1, not as script text, so its line breaks need no escaping; the extra
    // "sh" fills $0.
    if (!Run({"sh", "-ec", "printf '%s\\n' \"$1\" | sfdisk -q \"$2\"", "sh", table, path}))
        return false;
    mkfs.insert(mkfs.begin(), "mkfs.fat");
    return Run(mkfs);
}

}  // namespace

bool MakeCard16(const std::string& path)
{
    // mkfs.fat takes the size in KiB: 129002 sectors of 512 bytes are 64501.
    return MakePartitionedCard(path, "64M", "2048,129002,6",
                               {"-F", "16", "--invariant", "-i", "16161616", "-n", "CARD16", "-s", "4", "-R", "4", "-f", "2",
                                "-r", "512", "--offset", "2048", path, "64501"});
}

bool MakeCard32(const std::string& path)
{
    // The empty size takes the rest of the card: 98304 - 2048 = 96256 sectors, or 48128 KiB.
    return MakePartitionedCard(path, "48M", "2048,,c",
                               {"-F", "32", "--invariant", "-i", "32323232", "-n", "CARD32", "-s", "1", "-f", "2",
                                "--offset", "2048", path, "48128"});
}

bool MakeBigSector16(const std::string& path)
{
    return Run({"mkfs.fat", "-C", "-S", "4096", "-F", "16", "-s", "1", "--invariant", "-i", "40964096", "-n", "BIGSECTOR",
                "-R", "1", "-f", "2", "-r", "512", path, "32768"});
}

bool MakeFarCard2TiB(const std::string& path)
{
    // 4294836224 + 131072 is 2^32 sectors, exactly the end of the card.
    return MakePartitionedCard(path, "2T", "4294836224,131072,6",
                               {"-F", "16", "--invariant", "-i", "2a2a2a2a", "-n", "FAR2TIB", "-s", "4", "-R", "4", "-f",
                                "2", "-r", "512", "--offset", "4294836224", path, "65536"});
}

bool MakeFarCard4TiB(const std::string& path)
{
    // The partition stops 131072 sectors short of the card's end, where the backup GPT goes.
    return MakePartitionedCard(path, "4T",
                               "label: gpt\n"
                               "label-id: 4D6F7276-616E-6500-0000-000000000004\n"
                               "start=8589672448, size=131072, type=EBD0A0A2-B9E5-4433-87C0-68B6B72699C7, "
                               "uuid=4D6F7276-616E-6500-0004-000000000001",
                               {"-F", "16", "--invariant", "-i", "4a4a4a4a", "-n", "FAR4TIB", "-s", "4", "-R", "4", "-f",
                                "2", "-r", "512", "--offset", "8589672448", path, "65536"});
}

}  // namespace fatimages
