/*
 * Builds the same map of status to bytes and areas in two ways, so that a test can compare them
 * with one equality: ShowStatus parses what ddrescuelog -t prints, and OurTotals asks a CMapfile.
 * Both key their maps from kLabels, and OurTotals formats its bytes through ShownBytes to match
 * the tool's cut-down numbers.
 */
#include "Ddrescue.h"

#include <sstream>

#include "tests/support/ImageTools.h"

namespace ddrescue {

namespace {

// The labels of ddrescuelog -t's lines.
const std::pair<const char*, MapfileStatus> kLabels[] = {
    {"non-tried:", MapfileStatus::kNonTried},     {"rescued:", MapfileStatus::kFinished},
    {"non-trimmed:", MapfileStatus::kNonTrimmed}, {"non-scraped:", MapfileStatus::kNonScraped},
    {"bad-sector:", MapfileStatus::kBadSector},
};

}  // namespace

bool HaveTools()
{
    return imagetools::HaveTools({"ddrescue", "ddrescuelog"});
}

bool ShowStatus(const std::string& mapfile, std::map<MapfileStatus, ShownTotal>& totals)
{
    std::string out;
    if (!imagetools::Run({"ddrescuelog", "-t", mapfile}, &out))
        return false;
    totals.clear();
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        // "       rescued:   983040 B,  in      1 area(s)  (100%)"
        std::istringstream words(line);
        std::string label, number, unit, in;
        std::size_t areas = 0;
        words >> label >> number >> unit >> in >> areas;
        // Lines with another label, or without "in" as fourth word, are passed over. The unit is
        // read as "B," and loses its comma.
        for (const auto& [name, status] : kLabels)
            if (label == name && in == "in")
                totals[status] = ShownTotal{number + " " + unit.substr(0, unit.find(',')), areas};
    }
    // A label that never turned up makes the call fail, rather than leave its status out of the
    // comparison.
    return totals.size() == std::size(kLabels);
}

std::string ShownBytes(std::int64_t bytes)
{
    static const char* const kUnits[] = {"B", "kB", "MB", "GB", "TB", "PB", "EB"};
    std::size_t unit = 0;
    // Each step truncates: 1474560 becomes 1474 with unit 1, "1474 kB", while 999999 stays in
    // bytes. The largest int64_t stops at 9223 PB, inside the table.
    while (bytes > 999999) {
        bytes /= 1000;
        ++unit;
    }
    return std::to_string(bytes) + " " + kUnits[unit];
}

std::map<MapfileStatus, ShownTotal> OurTotals(const CMapfile& mapfile)
{
    std::map<MapfileStatus, ShownTotal> totals;
    for (const auto& [name, status] : kLabels) {
        const MapfileTotal total = mapfile.GetTotal(status);
        totals[status] = ShownTotal{ShownBytes(total.bytes), total.areas};
    }
    return totals;
}

}  // namespace ddrescue
