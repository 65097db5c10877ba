#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>

#include "mapfile/CMapfile.h"

// GNU ddrescue and ddrescuelog (Debian's gddrescue) as the oracles of the
// mapfile tests.
namespace ddrescue {

// ddrescue and ddrescuelog are installed.
bool HaveTools();

// What `ddrescuelog -t` shows of a mapfile: each block status's bytes, as
// the text it prints (ddrescue cuts numbers of more than six digits to
// kB, MB... with the digits dropped), and its areas.
struct ShownTotal {
    std::string bytes;
    std::size_t areas = 0;

    bool operator==(const ShownTotal&) const = default;
};
inline void PrintTo(const ShownTotal& total, std::ostream* out)
{
    *out << total.bytes << " in " << total.areas << " area(s)";
}
bool ShowStatus(const std::string& mapfile, std::map<MapfileStatus, ShownTotal>& totals);

// A byte count as `ddrescuelog -t` prints it: "983040 B", "1474 kB".
std::string ShownBytes(std::int64_t bytes);

// The totals of a mapfile read by our reader, shown as ddrescuelog shows them.
std::map<MapfileStatus, ShownTotal> OurTotals(const CMapfile& mapfile);

}  // namespace ddrescue
