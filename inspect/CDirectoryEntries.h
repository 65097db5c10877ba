#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "CVolumeContext.h"

// A directory entry read for a decoder, wherever it lies on the drive.
struct DirectoryEntry {
    std::int64_t address = 0;
    std::uint8_t bytes[32] = {};
    bool readable = false;
};

// The 32-byte entries of a directory around the sector shown (of the fixed
// root, or of a cluster of the data area of a volume whose geometry is
// valid): those that
// lie in it, and up to `before` entries before it and `after` entries after
// it, for the long names and entry sets that reach into the sector from
// either side. Entries follow the directory across clusters as far as its
// chain is known: FAT1 forward; backward the root's chain, the cluster
// before when FAT1 links it to this one, or an exFAT folder's cluster
// before without a FAT chain.
class CDirectoryEntries {
public:
    CDirectoryEntries(CVolumeContext& context, std::int64_t sectorAddress, std::uint32_t sectorSize, std::size_t before,
                      std::size_t after);

    const std::vector<DirectoryEntry>& Entries() const { return m_entries; }
    // Entries [FirstInSector, EndInSector) have bytes in the sector.
    std::size_t FirstInSector() const { return m_first; }
    std::size_t EndInSector() const { return m_end; }
    // The walk back reached the directory's first entry: nothing of the
    // directory lies before Entries()[0].
    bool SeesStart() const { return m_seesStart; }
    // Bytes of the sector after the last whole entry of a cluster whose size
    // is no multiple of 32: [SlackStart, sector end), when there are any.
    bool HasSlack() const { return m_slackStart >= 0; }
    std::int64_t SlackStart() const { return m_slackStart; }

private:
    struct Span {
        std::int64_t start = 0;
        std::int64_t end = 0;  // one past the last whole entry
        std::uint32_t cluster = 0;
        bool fixed = false;
    };
    Span SpanOf(std::int64_t address) const;
    bool NextSpan(const Span& span, Span& next);
    bool PreviousSpan(const Span& span, Span& previous);
    bool IsFirstSpan(const Span& span);
    Span ClusterSpan(std::uint32_t cluster) const;
    DirectoryEntry Read(std::int64_t address);

    CVolumeContext& m_context;
    std::vector<DirectoryEntry> m_entries;
    std::size_t m_first = 0;
    std::size_t m_end = 0;
    bool m_seesStart = false;
    std::int64_t m_slackStart = -1;
};
