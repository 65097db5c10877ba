/*
 * Makes disk images that hold the sample tree, either as a bare volume or as a card with one
 * partition. A table gives the mkfs arguments of each sample. The volume is always made first, at
 * the target path or in a side file, and for a card a shell script then appends it after 1 MiB and
 * writes the partition table.
 */
#include "SampleVolumes.h"

#include "tests/files/WalkImages.h"
#include "tests/support/ImageTools.h"

namespace samplevolumes {

const std::vector<Sample>& All()
{
    static const std::vector<Sample> samples = {
        {"Fat12", false, false, {"-F", "12", "-s", "2", "-r", "112", "1440"}},
        {"Fat16Card", false, true, {"-F", "16", "-s", "2", "-r", "512", "16384"}},
        {"Fat32", false, false, {"-F", "32", "-s", "1", "34000"}},
        {"ExFat", true, false, {"4K"}},
        {"ExFatCard", true, true, {"4K"}},
    };
    return samples;
}

bool HaveTools()
{
    return imagetools::HaveTools({"mkfs.fat", "mkfs.exfat", "mcopy", "sfdisk", "truncate"});
}

bool Make(const Sample& sample, const std::string& path)
{
    // The side file lies next to the card, and the script removes it at its end.
    const std::string volume = sample.partitioned ? path + ".volume" : path;
    // exFAT takes just the first argument, so its list must not be empty.
    if (!(sample.exFat ? walkimages::MakeExFatSample(volume, sample.mkfsArgs[0].c_str())
                       : walkimages::MakeFatSample(volume, sample.mkfsArgs)))
        return false;
    if (!sample.partitioned)
        return true;
    // The volume behind a master boot record whose one partition begins at
    // sector 2048, as cards are laid out.
    return imagetools::RunScript("card='" + path + "'; volume='" + volume +
                                 "'\n"
                                 "truncate -s 1M \"$card\"\n"
                                 "cat \"$volume\" >>\"$card\"\n"
                                 "sectors=$(( $(stat -c %s \"$volume\") / 512 ))\n"
                                 "printf 'label: dos\\nlabel-id: 0x4d6f7276\\n2048,%d,%s\\n' \"$sectors\" " +
                                 std::string(sample.exFat ? "7" : "6") +
                                 " | sfdisk -q --wipe never \"$card\"\n"
                                 "rm -f \"$volume\"\n");
}

}  // namespace samplevolumes
