/*
 * Builds the bytes of one exFAT directory entry set and moves little-endian fields in and out of
 * byte vectors. MakeEntrySet sizes its buffer with EntrySetSize, fills the entries, and sums them
 * only once the other fields are in place. Rotate is the step shared by that checksum and
 * NameHash.
 */
#include "ExFatEntrySet.h"

namespace exfatimages {

namespace {

// 2011/04/07 23:59:58: the date word 0x3E87 above the time word 0xBF7D.
constexpr std::uint32_t kTimestamp = 0x3E87BF7D;
constexpr std::size_t kUnitsPerNameEntry = 15;

// Rotates the sum right by one bit, bit 0 coming back as bit 15, and adds the byte modulo 65536:
// sum 0x0001 and byte 0x85 give 0x8085.
std::uint16_t Rotate(std::uint16_t sum, std::uint8_t byte)
{
    return static_cast<std::uint16_t>(((sum & 1) != 0 ? 0x8000 : 0) + (sum >> 1) + byte);
}

// The names here hold ASCII letters and Japanese characters only, which the
// up-case table maps as ASCII does.
std::uint16_t NameHash(const std::u16string& name)
{
    std::uint16_t hash = 0;
    for (char16_t c : name) {
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
        hash = Rotate(hash, static_cast<std::uint8_t>(c & 0xFF));
        hash = Rotate(hash, static_cast<std::uint8_t>(c >> 8));
    }
    return hash;
}

}  // namespace

std::uint64_t Le(const std::vector<std::uint8_t>& bytes, std::size_t offset, int width)
{
    std::uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | bytes[offset + static_cast<std::size_t>(i)];
    return value;
}

void PutLe(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::size_t EntrySetSize(const std::u16string& name)
{
    // Rounds the name up to whole entries after the two fixed ones: 18 units need 2 name entries,
    // so 4 entries or 128 bytes.
    return (2 + (name.size() + kUnitsPerNameEntry - 1) / kUnitsPerNameEntry) * kEntrySize;
}

std::vector<std::uint8_t> MakeEntrySet(const EntrySetFields& fields)
{
    std::vector<std::uint8_t> set(EntrySetSize(fields.name));
    set[0] = 0x85;
    set[1] = static_cast<std::uint8_t>(set.size() / kEntrySize - 1);
    PutLe(set, 4, fields.directory ? 0x10 : 0x20, 2);
    PutLe(set, 8, kTimestamp, 4);
    PutLe(set, 12, kTimestamp, 4);
    PutLe(set, 16, kTimestamp, 4);
    set[kEntrySize] = 0xC0;
    // Allocation possible; without a FAT chain unless chained.
    set[kEntrySize + 1] = static_cast<std::uint8_t>(0x01 | (fields.chained ? 0 : 0x02));
    // The length field is one byte, so a name may have at most 255 units.
    set[kEntrySize + 3] = static_cast<std::uint8_t>(fields.name.size());
    PutLe(set, kEntrySize + 4, NameHash(fields.name), 2);
    PutLe(set, kEntrySize + 8, fields.length, 8);
    PutLe(set, kEntrySize + 20, fields.firstCluster, 4);
    PutLe(set, kEntrySize + 24, fields.length, 8);
    for (std::size_t i = 0; i < fields.name.size(); ++i) {
        const std::size_t entry = (2 + i / kUnitsPerNameEntry) * kEntrySize;
        set[entry] = 0xC1;
        PutLe(set, entry + 2 + 2 * (i % kUnitsPerNameEntry), fields.name[i], 2);
    }
    std::uint16_t checksum = 0;
    // Bytes 2 and 3 hold the checksum itself, so they stay out of the sum.
    for (std::size_t i = 0; i < set.size(); ++i)
        if (i != 2 && i != 3)
            checksum = Rotate(checksum, set[i]);
    PutLe(set, 2, checksum, 2);
    // Done after the sum, so a deleted set keeps the checksum it had in use; 0x85 becomes 0x05.
    if (fields.deleted)
        for (std::size_t entry = 0; entry < set.size(); entry += kEntrySize)
            set[entry] &= 0x7F;
    return set;
}

}  // namespace exfatimages
