#pragma once

#include <cstdint>
#include <vector>

#include "CheckContext.h"

class CFileWalk;

// The chain and size faults of the walk's rows, each at its directory
// entry: loops, cross-links, chains that reach a free or bad cluster or an
// entry out of range, chains longer or shorter than the size, bad start
// clusters, folders met twice. Builds the bits of the clusters that live
// files own on the way.
class CRowCheck {
public:
    // `entryAddress` has a place per row (-1 where the entry is not known).
    CRowCheck(CheckContext& context, CFileWalk& walk, const std::vector<std::int64_t>& entryAddress);

    // Rows [next, next + count); false once every row is checked.
    bool Step(std::uint32_t count);
    std::vector<std::uint64_t> TakeOwned() { return std::move(m_owned); }

private:
    CheckFinding& Add(std::uint32_t row, CheckSeverity severity, const char* kind, std::string message);
    void CheckRow(std::uint32_t row);
    void CheckShortChain(std::uint32_t row);
    void CheckCrossLink(std::uint32_t row);
    std::uint64_t ClustersFor(std::uint64_t bytes) const;

    CheckContext& m_context;
    CFileWalk& m_walk;
    const std::vector<std::int64_t>& m_entryAddress;
    std::uint32_t m_next = 0;
    std::vector<std::uint64_t> m_owned;
};
