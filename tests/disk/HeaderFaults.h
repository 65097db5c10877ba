#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "disk/partitions/PartitionTable.h"

// A table's fault as a case expects it: its kind, and whether it concerns
// the backup GPT header or the primary.
struct HeaderFault {
    PartitionFaultKind kind;
    bool backup;
    friend bool operator==(const HeaderFault&, const HeaderFault&) = default;
};

inline void PrintTo(const HeaderFault& fault, std::ostream* out)
{
    *out << (fault.backup ? "backup " : "primary ") << static_cast<int>(fault.kind);
}

// The table's faults in its order, each of which has a text for the window.
inline std::vector<HeaderFault> HeaderFaultsOf(const PartitionTable& table)
{
    std::vector<HeaderFault> faults;
    for (const PartitionFault& fault : table.faults) {
        EXPECT_FALSE(fault.text.IsEmpty());
        faults.push_back({fault.kind, fault.backup});
    }
    return faults;
}
