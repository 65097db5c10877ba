#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the tests' exFAT writers share: little-endian fields and the entry set
// of one file or folder, with its SetChecksum and NameHash.
namespace exfatimages {

constexpr std::size_t kEntrySize = 32;

std::uint64_t Le(const std::vector<std::uint8_t>& bytes, std::size_t offset, int width);
void PutLe(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint64_t value, int width);

struct EntrySetFields {
    std::u16string name;  // ASCII letters and Japanese characters only (see NameHash)
    bool directory = false;
    bool chained = false;  // clusters chained in the FAT rather than contiguous without one
    bool deleted = false;  // every entry's in-use bit cleared
    std::uint64_t length = 0;
    std::uint64_t firstCluster = 0;
};

// The File, Stream Extension and File Name entries, times at 2011/04/07
// 23:59:58.
std::vector<std::uint8_t> MakeEntrySet(const EntrySetFields& fields);

// The bytes the entry set of `name` takes.
std::size_t EntrySetSize(const std::u16string& name);

}  // namespace exfatimages
