#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/text/CString.h"

// The texts of the structure rows: numbers, bytes and names as the rows show
// them. Hexadecimal is lowercase; Japanese goes through the code-page module.
namespace fieldtext {

// UTF-16 text (the program's Japanese words) in code page 932.
CString Jp(std::u16string_view text);
CString Decimal(std::uint64_t value);
// "0x1f"
CString Hex(std::uint64_t value);
// "0x0000001f": `digits` hexadecimal digits at least.
CString Hex(std::uint64_t value, int digits);
// The bytes as "eb 3c 90"; a field longer than kShownBytes shows its first
// bytes and then how many it has, so that a boot code area stays one line.
CString Bytes(const std::uint8_t* bytes, std::size_t count);
inline constexpr std::size_t kShownBytes = 32;
// Single-byte text in quotes, as the field stores it: "NO NAME    ". Bytes
// that are no printable ASCII show as '.'.
CString Quoted(const std::uint8_t* bytes, std::size_t count);
// `count` UTF-16 units up to the first 0x0000, in code page 932, in quotes;
// what the code page lacks becomes '?' and control characters '.'.
CString QuotedUtf16(const std::uint8_t* units, std::size_t count);
// "すべて 0" for a run of zeros, else how many bytes are not.
CString ZeroSummary(const std::uint8_t* bytes, std::size_t count);
bool AllZero(const std::uint8_t* bytes, std::size_t count);
// The check text of a checksum or CRC that does not match.
CString StoredComputed(std::uint64_t stored, std::uint64_t computed, int digits);
// The check text of a field of a copy that differs from the original, with
// the original's value.
CString DiffersFrom(const CString& original);
// A FAT date word as "2011/04/07" and a time word as "10:04:00", and whether
// their fields lie in range (a date of 0 counts as unset, which is right).
CString FatDate(std::uint16_t word);
CString FatTime(std::uint16_t word);
bool IsValidFatDate(std::uint16_t word);
bool IsValidFatTime(std::uint16_t word);
// A size in bytes as "31.5 MiB", "1.9 GiB" or "512 バイト".
CString Size(std::uint64_t bytes);
// The names of the bits set in `value`, "ReadOnly, Archive", in the table's
// order; "なし" when none of them is set.
struct NamedBit {
    std::uint64_t mask;
    const char* name;
};
CString BitNames(std::uint64_t value, std::span<const NamedBit> bits);
// Joins two texts with "、" when both are there.
CString Join(const CString& a, const CString& b);

}  // namespace fieldtext
