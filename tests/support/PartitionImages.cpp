/*
 * Builds disk images by running chains of command-line tools, joined with && so that the first
 * failing step ends the recipe. A recipe sizes a zeroed image file, has sfdisk write the partition
 * table, then puts a volume at a partition's start: FAT is formatted in place, exFAT is copied
 * over from a second file. The same start and size appear in the sfdisk script and again in the
 * formatting or copying step, in different units, so they have to be changed together. The
 * corrupted variants patch bytes of a finished image.
 */
#include "PartitionImages.h"

#include <unistd.h>

#include <cstdio>
#include <vector>

#include "ImageTools.h"

namespace partitionimages {

namespace {

// Runs one step of a recipe; a step that fails names its command and output
// on the test's error stream.
bool Run(const std::vector<std::string>& argv, std::string* output = nullptr)
{
    std::string text;
    if (imagetools::Run(argv, &text)) {
        // Filled only on success: after a failed step the caller's string is as it was.
        if (output != nullptr)
            *output = text;
        return true;
    }
    std::string command;
    for (const std::string& arg : argv)
        command += (command.empty() ? "" : " ") + arg;
    std::fprintf(stderr, "recipe step failed: %s\n%s\n", command.c_str(), text.c_str());
    return false;
}

bool MakeEmpty(const std::string& path, const char* size)
{
    // Cutting the file to nothing first drops whatever an earlier run left; growing it again then
    // yields only zeros. Setting the size alone would keep old tables and volumes.
    return Run({"truncate", "-s", "0", path}) && Run({"truncate", "-s", size, path});
}

bool Partition(const std::string& target, const std::string& script)
{
    // The script and the target travel as $1 and $2 (the second "sh" is $0), so the shell never
    // parses the quotes inside the script. The pipeline's status is that of sfdisk, its last
    // command.
    return Run({"sh", "-ec", "printf '%s' \"$1\" | sfdisk -q --no-reread \"$2\"", "sh", script, target});
}

bool MakeFat(const std::string& path, std::vector<std::string> options, const char* offset, const char* kilobytes)
{
    // `offset` counts 512-byte sectors but the size counts KiB, half the sector number: a
    // partition of 69632 sectors is passed as 34816. --invariant replaces random and time-based
    // values with constants, so runs give equal volumes.
    options.insert(options.begin(), {"mkfs.fat", "--invariant"});
    options.insert(options.end(), {"--offset", offset, path, kilobytes});
    return Run(options);
}

// An exFAT volume of `megabytes` made in a file of its own, then copied in at
// byte `start`: mkfs.exfat has no offset of its own.
bool CopyInExFat(const std::string& path, const std::string& volume, std::int64_t start)
{
    // seek counts blocks of 4096 bytes, so `start` must be a multiple of 4096: 71680 * 512 =
    // 36700160 gives block 8960. Without notrunc, dd would cut the image off behind the volume and
    // lose the backup GPT at its end.
    return Run({"dd", "if=" + volume, "of=" + path, "bs=4096", "seek=" + std::to_string(start / 4096), "conv=notrunc",
                "status=none"});
}

}  // namespace

bool HaveTools()
{
    return imagetools::HaveTools({"sfdisk", "mkfs.fat", "mkfs.exfat", "truncate", "dd"});
}

bool MakeMacLike(const std::string& path)
{
    const std::string volume = path + ".exfat";
    // The result is kept rather than returned at once, so that the volume file is removed after a
    // failure too. 16M is 32768 sectors, which fills the second partition exactly.
    const bool made =
        MakeEmpty(path, "52M") &&
        Partition(path, "label: gpt\n"
                        "label-id: 4D6F7276-616E-6500-0000-000000000001\n"
                        "start=2048, size=69632, type=C12A7328-F81F-11D2-BA4B-00A0C93EC93B, "
                        "uuid=4D6F7276-616E-6500-0001-000000000001, name=\"EFI System Partition\"\n"
                        "start=71680, size=32768, type=EBD0A0A2-B9E5-4433-87C0-68B6B72699C7, "
                        "uuid=4D6F7276-616E-6500-0001-000000000002, name=\"Untitled\"\n") &&
        MakeFat(path, {"-F", "32", "-s", "1", "-i", "efe1efe1", "-n", "EFI"}, "2048", "34816") &&
        MakeEmpty(volume, "16M") && Run({"mkfs.exfat", "-c", "4K", "-L", "UNTITLED", volume}) &&
        CopyInExFat(path, volume, std::int64_t{71680} * 512);
    ::unlink(volume.c_str());
    return made;
}

bool MakeWindowsLike(const std::string& path)
{
    // Only the second partition gets a file system: 98304 sectors are 49152 KiB, starting where
    // the first ends, 2048 + 32768 = 34816.
    return MakeEmpty(path, "70M") &&
           Partition(path, "label: gpt\n"
                           "label-id: 4D6F7276-616E-6500-0000-000000000002\n"
                           "start=2048, size=32768, type=E3C9E316-0B5C-4DB8-817D-F92DF00215AE, "
                           "uuid=4D6F7276-616E-6500-0002-000000000001, name=\"Microsoft reserved partition\"\n"
                           "start=34816, size=98304, type=EBD0A0A2-B9E5-4433-87C0-68B6B72699C7, "
                           "uuid=4D6F7276-616E-6500-0002-000000000002, name=\"Basic data partition\"\n") &&
           MakeFat(path, {"-F", "32", "-s", "1", "-i", "3232abcd", "-n", "WINDOWS"}, "34816", "49152");
}

bool MakeCorruptedGpt(const std::string& path, bool backupToo)
{
    if (!MakeWindowsLike(path))
        return false;
    // Byte 56 of a header is the first of the disk GUID, 0x76 here.
    imagetools::PatchFile(path, 512 + 56, {0x77});
    // The backup header sits in the last sector: 70 MiB are 143360 sectors, so its LBA is 143359.
    // A change of the image size has to be carried over here.
    if (backupToo)
        imagetools::PatchFile(path, std::int64_t{143359} * 512 + 56, {0x77});
    return true;
}

bool MakeGrownGpt(const std::string& path, bool primaryCorrupted)
{
    const std::string small = path + ".small";
    // The table is written while the file is still 16 MiB, which is what fixes the backup header
    // at LBA 32767; partitioning after the copy would place it at the larger end. In the copy,
    // notrunc keeps the 64 MiB length, and sparse skips blocks of zeros, which is harmless because
    // the target was just emptied.
    const bool made =
        MakeEmpty(small, "16M") &&
        Partition(small, "label: gpt\n"
                         "label-id: 4D6F7276-616E-6500-0000-000000000005\n"
                         "start=2048, size=16384, type=EBD0A0A2-B9E5-4433-87C0-68B6B72699C7, "
                         "uuid=4D6F7276-616E-6500-0005-000000000001, name=\"Grown card\"\n") &&
        MakeFat(small, {"-F", "16", "-s", "1", "-i", "67a0ca4d", "-n", "GROWN"}, "2048", "8192") &&
        MakeEmpty(path, "64M") &&
        Run({"dd", "if=" + small, "of=" + path, "bs=1M", "conv=notrunc,sparse", "status=none"});
    ::unlink(small.c_str());
    // Byte 56 of a header is the first of the disk GUID, 0x76 here.
    if (made && primaryCorrupted)
        imagetools::PatchFile(path, 512 + 56, {0x77});
    return made;
}

bool MakeMbrFatInSecond(const std::string& path)
{
    // Each script line is start, size, type. The second partition runs to the end of the image,
    // 10240 + 55296 = 65536 sectors, and its size in KiB is 27648.
    return MakeEmpty(path, "32M") &&
           Partition(path, "label: dos\nlabel-id: 0x4d6f7276\n2048,8192,83\n10240,55296,6\n") &&
           MakeFat(path, {"-F", "16", "-s", "4", "-i", "22222222", "-n", "SECOND"}, "10240", "27648");
}

bool MakeMbrWithLogical(const std::string& path)
{
    // An empty size takes all the room left: 65536 - 10240 = 55296 sectors for the extended
    // partition, and 65536 - 30720 = 34816, or 17408 KiB, for the last logical one. The first
    // logical partition ends at 28672, and the 2048 sectors from there to 30720 leave room for the
    // next boot record.
    return MakeEmpty(path, "32M") &&
           Partition(path, "label: dos\nlabel-id: 0x4d6f7276\n2048,8192,83\n10240,,5\n12288,16384,6\n30720,,1\n") &&
           MakeFat(path, {"-F", "16", "-s", "2", "-i", "55555555", "-n", "LOGICAL5"}, "12288", "8192") &&
           MakeFat(path, {"-F", "12", "-s", "16", "-i", "66666666", "-n", "LOGICAL6"}, "30720", "17408");
}

bool MakeGpt4096(const std::string& path, bool signedAtEnd, std::string& reason)
{
    if (::geteuid() != 0) {
        reason = "a loop device of 4096-byte sectors needs root";
        return false;
    }
    const std::string volume = path + ".exfat";
    if (!MakeEmpty(path, "32M") || !MakeEmpty(volume, "16M")) {
        reason = "truncate failed";
        return false;
    }
    // Both the table and the volume need a drive of 4096-byte sectors.
    for (const std::string& image : {path, volume}) {
        std::string device;
        if (!Run({"losetup", "--find", "--show", "--sector-size", "4096", image}, &device)) {
            reason = "losetup could not attach " + image;
            return false;
        }
        // losetup ends the device name with a newline, which would otherwise become part of the
        // argument given to the next tools.
        while (!device.empty() && (device.back() == '\n' || device.back() == ' '))
            device.pop_back();
        // Positions in this script count 4096-byte sectors: the partition starts at 256 * 4096 = 1
        // MiB and its 4096 sectors make 16 MiB, the size of the volume file.
        const bool made = image == path ? Partition(device, "label: gpt\n"
                                                            "label-id: 4D6F7276-616E-6500-0000-000000000004\n"
                                                            "start=256, size=4096, type=EBD0A0A2-B9E5-4433-87C0-68B6B72699C7, "
                                                            "uuid=4D6F7276-616E-6500-0004-000000000001, name=\"exFAT 4K\"\n")
                                        : Run({"mkfs.exfat", "-c", "4K", "-L", "EXFAT4K", device});
        // Detached before the result is looked at, so that a failed tool leaves no loop device
        // attached.
        Run({"losetup", "--detach", device});
        if (!made) {
            reason = (image == path ? "sfdisk failed on " : "mkfs.exfat failed on ") + device;
            return false;
        }
    }
    const bool copied = CopyInExFat(path, volume, std::int64_t{256} * 4096);
    ::unlink(volume.c_str());
    if (!copied) {
        reason = "dd failed";
        return false;
    }
    if (signedAtEnd)
        imagetools::PatchFile(path, 4094, {0x55, 0xAA});
    return true;
}

}  // namespace partitionimages
