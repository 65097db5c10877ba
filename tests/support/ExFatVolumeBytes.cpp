/*
 * Loads an image whole, works out from its boot sector where the FAT and the cluster heap lie, and
 * edits that copy; the new bytes reach a file only through Save. FindSet turns a name into a byte
 * offset, which the cluster and checksum functions use unchecked, so call them only after it
 * returned true.
 */
#include "ExFatVolumeBytes.h"

#include <algorithm>

#include "ExFatEntrySet.h"
#include "ImageTools.h"

namespace exfatimages {

namespace {

constexpr std::uint8_t kFileEntry = 0x85;
constexpr std::uint8_t kStreamEntry = 0xC0;
constexpr std::uint8_t kNameEntry = 0xC1;
constexpr std::size_t kUnitsPerNameEntry = 15;

}  // namespace

VolumeBytes::VolumeBytes(const std::string& path, std::int64_t volumeStart) : m_bytes(imagetools::ReadFile(path))
{
    const auto start = static_cast<std::size_t>(volumeStart);
    // A sector shift of 9 to 12 means 512 to 4096 bytes; anything else leaves the object invalid,
    // and FindSet then finds nothing.
    if (m_bytes.size() < start + 512 || m_bytes[start + 108] < 9 || m_bytes[start + 108] > 12 ||
        m_bytes[start + 109] > 16)
        return;
    const std::size_t sectorSize = std::size_t{1} << m_bytes[start + 108];
    m_clusterSize = sectorSize << m_bytes[start + 109];
    m_fat = start + Le(m_bytes, start + 80, 4) * sectorSize;
    m_heap = start + Le(m_bytes, start + 88, 4) * sectorSize;
    m_clusterCount = static_cast<std::uint32_t>(Le(m_bytes, start + 92, 4));
    // Cluster numbers start at 2, so the FAT has two entries more than there are clusters: 100
    // clusters need 4 * 102 = 408 bytes.
    m_valid = m_fat + 4 * (std::size_t{m_clusterCount} + 2) <= m_bytes.size() && m_heap <= m_bytes.size();
}

bool VolumeBytes::Save(const std::string& path) const
{
    imagetools::WriteFile(path, m_bytes);
    return imagetools::ReadFile(path) == m_bytes;
}

std::size_t VolumeBytes::SetBytes(std::size_t set) const
{
    return (std::size_t{m_bytes[set + 1]} + 1) * kEntrySize;
}

bool VolumeBytes::FindSet(const std::u16string& name, std::size_t& set) const
{
    if (!m_valid)
        return false;
    int found = 0;
    const std::size_t end = std::min(m_bytes.size(), m_heap + std::size_t{m_clusterCount} * m_clusterSize);
    // Steps through the whole heap entry by entry instead of following folders; the smallest set
    // is a File, a Stream and one name entry.
    for (std::size_t at = m_heap; at + 3 * kEntrySize <= end; at += kEntrySize) {
        const std::size_t stream = at + kEntrySize;
        if (m_bytes[at] != kFileEntry || m_bytes[stream] != kStreamEntry || m_bytes[stream + 3] != name.size() ||
            at + SetBytes(at) > end)
            continue;
        std::u16string units;
        for (std::size_t entry = stream + kEntrySize; entry < at + SetBytes(at) && m_bytes[entry] == kNameEntry;
             entry += kEntrySize)
            for (std::size_t i = 0; i < kUnitsPerNameEntry; ++i)
                units.push_back(static_cast<char16_t>(Le(m_bytes, entry + 2 + 2 * i, 2)));
        // Name entries hold 15 units each, so a name of 20 is read as 30 and cut before comparing.
        if (units.substr(0, name.size()) == name) {
            set = at;
            ++found;
        }
    }
    return found == 1;
}

std::uint32_t VolumeBytes::FirstCluster(std::size_t set) const
{
    return static_cast<std::uint32_t>(Le(m_bytes, set + kEntrySize + 20, 4));
}

std::vector<std::uint32_t> VolumeBytes::Chain(std::size_t set) const
{
    std::vector<std::uint32_t> chain;
    // With 100 clusters the valid numbers are 2 to 101; the end mark 0xFFFFFFFF falls outside them
    // and ends the chain.
    for (std::uint32_t n = FirstCluster(set); n >= 2 && n < m_clusterCount + 2; n = GetFat(n)) {
        if (std::find(chain.begin(), chain.end(), n) != chain.end())
            break;
        chain.push_back(n);
    }
    return chain;
}

std::uint32_t VolumeBytes::GetFat(std::uint32_t cluster) const
{
    return static_cast<std::uint32_t>(Le(m_bytes, m_fat + 4 * std::size_t{cluster}, 4));
}

void VolumeBytes::SetFat(std::uint32_t cluster, std::uint32_t value)
{
    PutLe(m_bytes, m_fat + 4 * std::size_t{cluster}, value, 4);
}

void VolumeBytes::BreakChecksum(std::size_t set)
{
    // Flips the low checksum byte, so a second call undoes the first.
    m_bytes[set + 2] ^= 0xFF;
}

}  // namespace exfatimages
