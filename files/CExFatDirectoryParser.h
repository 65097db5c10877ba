#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "FoundEntry.h"

// Reads an exFAT directory one 32-byte entry at a time, across clusters and
// steps: gathers each entry set (a File entry, its Stream extension and its
// File Name entries), live or deleted, into a FoundEntry. The allocation
// bitmap and the up-case table become rows of their own, named as The Sleuth
// Kit names them, so that their clusters have an owner. Other primary
// entries (label, GUID, vendor ones) are passed over; unreadable entries
// break the set they fall in.
class CExFatDirectoryParser {
public:
    void Reset();
    // False at the end marker (type 0x00): the folder ends there.
    bool Feed(const std::uint8_t* entry, bool readable, std::vector<FoundEntry>& found);

private:
    void Flush(std::vector<FoundEntry>& found);

    bool m_open = false;     // a File entry began a set
    bool m_deleted = false;  // the set's File entry was deleted
    bool m_haveStream = false;
    int m_remaining = 0;     // secondary entries still to come
    std::uint16_t m_attributes = 0;
    std::uint8_t m_flags = 0;
    std::uint8_t m_nameLength = 0;
    std::uint32_t m_firstCluster = 0;
    std::uint64_t m_dataLength = 0;
    std::uint64_t m_validDataLength = 0;
    std::uint32_t m_writeStamp = 0;
    std::uint8_t m_writeCentiseconds = 0;
    std::uint8_t m_writeUtcOffset = 0;
    std::u16string m_name;
};
