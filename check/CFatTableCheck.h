#pragma once

#include <cstdint>
#include <vector>

#include "CheckContext.h"
#include "inspect/CVolumeContext.h"

// The checks of the FAT itself: its two reserved entries, its copies
// against FAT1, and every entry of FAT1 against the clusters the walk found
// owned (out of range, bad, lost chains, the free count). FAT1 is the block
// the source keeps; the copies pass through once, a piece at a time.
class CFatTableCheck {
public:
    explicit CFatTableCheck(CheckContext& context) : m_context(context) {}

    // FAT[0] against the media byte, FAT[1]'s reserved bits and its clean
    // and hard-error flags.
    void CheckReservedEntries();

    // A piece of copy `copy` (from 1) at `fatOffset` bytes into it, compared
    // with FAT1; differing entries gather into runs across pieces.
    void CompareCopyPiece(unsigned copy, std::uint64_t fatOffset, const std::uint8_t* bytes, std::size_t length);
    void EndCopy();

    // The scan of FAT1's entries: `owned` has a bit per cluster (from 2)
    // that some live file's chain holds. Each step covers `count` entries;
    // false once the scan has ended and the lost chains are reported.
    void BeginScan(std::vector<std::uint64_t> owned);
    bool StepScan(std::uint32_t count);
    const FatCensus& GetCensus() const { return m_census; }

private:
    void ReportCopyRun();
    void ReportLostChains();

    CheckContext& m_context;
    // The run of differing entries being gathered.
    bool m_inRun = false;
    unsigned m_runCopy = 0;
    std::uint64_t m_runFirst = 0;
    std::uint64_t m_runLast = 0;
    bool m_haveRunValue = false;
    std::uint32_t m_runValue = 0;

    std::vector<std::uint64_t> m_owned;
    std::vector<std::uint64_t> m_lost;
    std::uint64_t m_next = 2;
    std::uint64_t m_last = 0;  // the last cluster whose entry the drive holds
    bool m_allRead = true;
    std::uint64_t m_free = 0;
    std::uint32_t m_firstFree = 0;
    FatCensus m_census;
};
