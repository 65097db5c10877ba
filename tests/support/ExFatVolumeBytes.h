#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// An exFAT volume image in memory, for a test that damages it by hand: finds
// a file's entry set by its name and changes its FAT entries or its
// checksum, then writes the image back. Every finder says whether it found
// what it looked for, so that a patch never lands on the wrong bytes unseen.
namespace exfatimages {

class VolumeBytes {
public:
    // Reads the image and its boot sector at byte `volumeStart`.
    explicit VolumeBytes(const std::string& path, std::int64_t volumeStart = 0);
    // The boot sector gave a volume that lies in the image.
    bool Valid() const { return m_valid; }
    bool Save(const std::string& path) const;

    // The one in-use entry set, in any folder, whose name is `name`: the
    // byte of its File entry. False when there is none, or more than one.
    bool FindSet(const std::u16string& name, std::size_t& set) const;
    std::uint32_t FirstCluster(std::size_t set) const;
    // The file's clusters by its FAT chain, as far as it goes inside the
    // volume and without meeting a cluster twice.
    std::vector<std::uint32_t> Chain(std::size_t set) const;

    std::uint32_t GetFat(std::uint32_t cluster) const;
    void SetFat(std::uint32_t cluster, std::uint32_t value);
    // Changes the set's SetChecksum so that it no longer matches the set.
    void BreakChecksum(std::size_t set);

private:
    std::size_t SetBytes(std::size_t set) const;

    std::vector<std::uint8_t> m_bytes;
    bool m_valid = false;
    std::size_t m_fat = 0;
    std::size_t m_heap = 0;
    std::size_t m_clusterSize = 0;
    std::uint32_t m_clusterCount = 0;
};

}  // namespace exfatimages
