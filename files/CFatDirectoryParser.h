#pragma once

#include <cstdint>
#include <vector>

#include "FoundEntry.h"

// Reads a FAT directory one 32-byte entry at a time, across clusters and
// steps: gathers the long-name pieces before each short entry, checks them
// against the short name's checksum and sequence, and gives one FoundEntry
// per folder or file, deleted ones included. Skips "." and "..", volume
// labels and unreadable entries.
class CFatDirectoryParser {
public:
    explicit CFatDirectoryParser(bool fat32) : m_fat32(fat32) {}

    void Reset();
    // False at the end marker (first byte 0x00): the folder ends there.
    bool Feed(const std::uint8_t* entry, bool readable, std::vector<FoundEntry>& found);

private:
    static constexpr int kMostPieces = 20;  // 255 characters in 13-unit pieces
    static constexpr int kPieceUnits = 13;

    void TakePiece(const std::uint8_t* entry);
    void TakeDeletedPiece(const std::uint8_t* entry);
    bool LongName(const std::uint8_t* entry, std::string& name, std::u16string& wide) const;

    bool m_fat32;
    // Live pieces come with sequence numbers, highest first; pieces[i] holds
    // the characters 13 i to 13 i + 12.
    char16_t m_units[kMostPieces * kPieceUnits] = {};
    int m_pieceCount = 0;   // pieces the name has; 0 when none is gathered
    int m_expected = 0;     // the sequence number of the next piece, 0 when complete
    std::uint8_t m_checksum = 0;
    // Deleted pieces lost their sequence numbers: kept in the order met.
    char16_t m_deletedUnits[kMostPieces * kPieceUnits] = {};
    int m_deletedCount = 0;
    std::uint8_t m_deletedChecksum = 0;
};
