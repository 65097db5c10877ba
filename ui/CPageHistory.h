#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/text/CString.h"

// One page as the main window showed it: on which drive and medium, in which
// volume, where, and read how.
struct PageStep {
    CString drive;
    std::uint64_t mediumId = 0;  // 0 when the system does not tell
    std::int64_t volumeStart = 0;
    std::int64_t address = -1;
    int showFat = 0;
    int showDirectory = 0;

    bool SamePlace(const PageStep& other) const
    {
        return drive == other.drive && mediumId == other.mediumId && volumeStart == other.volumeStart &&
               address == other.address && showFat == other.showFat && showDirectory == other.showDirectory;
    }
};

// The pages shown, to go back and forward through as a browser does (Alt+←,
// Alt+→), up to kMostSteps of them. Every page shown is a step, but a run of
// PageUp and PageDown is one: its first page adds a step and the rest move
// it along.
class CPageHistory {
public:
    static constexpr std::size_t kMostSteps = 100;

    // A page was shown, by paging or otherwise. A new step drops the steps
    // ahead of the one where the history stands, and the oldest past the
    // most kept; showing the page where it stands again adds none.
    void Record(const PageStep& step, bool paging);
    // Moves to the step before, or after, the one where it stands, and gives
    // it; false, without moving, at either end.
    bool Back(PageStep& step);
    bool Forward(PageStep& step);

    std::size_t GetStepCount() const { return m_steps.size(); }

private:
    std::vector<PageStep> m_steps;
    std::size_t m_at = 0;  // the step where the history stands, when there is one
    bool m_paging = false;
};
