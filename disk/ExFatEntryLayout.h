#pragma once

#include <cstddef>
#include <cstdint>

// Where the fields of an exFAT directory entry lie, for every reader of
// directory sectors: the page's interpretation and the file walk.
namespace exfatentry {

constexpr std::size_t kEntrySize = 32;

// Every entry: the type byte, whose top bit says the entry is in use.
constexpr std::size_t kEntryType = 0;
constexpr std::uint8_t kEndOfDirectory = 0x00;
constexpr std::uint8_t kInUse = 0x80;
constexpr std::uint8_t kSecondary = 0x40;  // type bit: a secondary entry

constexpr std::uint8_t kAllocationBitmap = 0x81;
constexpr std::uint8_t kUpCaseTable = 0x82;
constexpr std::uint8_t kVolumeLabel = 0x83;
constexpr std::uint8_t kFile = 0x85;
constexpr std::uint8_t kStreamExtension = 0xC0;
constexpr std::uint8_t kFileName = 0xC1;

// File entry.
constexpr std::size_t kSecondaryCount = 1;
constexpr std::size_t kFileAttributes = 4;
constexpr std::uint16_t kDirectory = 0x10;  // attribute bit
constexpr std::size_t kCreateTimestamp = 8;
constexpr std::size_t kLastModifiedTimestamp = 12;
constexpr std::size_t kLastModified10ms = 21;
constexpr std::size_t kLastModifiedUtcOffset = 23;
// Stream extension.
constexpr std::size_t kGeneralSecondaryFlags = 1;
constexpr std::uint8_t kNoFatChain = 0x02;
constexpr std::size_t kNameLength = 3;
// Stream extension, allocation bitmap and up-case table alike.
constexpr std::size_t kFirstCluster = 20;
constexpr std::size_t kDataLength = 24;
// File name: UTF-16 units from byte 2.
constexpr std::size_t kFileNameUnits = 2;
constexpr std::size_t kUnitsPerNameEntry = 15;
// Volume label: a count, then UTF-16 units from byte 2.
constexpr std::size_t kCharacterCount = 1;
constexpr std::size_t kLabelUnits = 2;
constexpr int kLabelUnitCount = 11;

}  // namespace exfatentry
