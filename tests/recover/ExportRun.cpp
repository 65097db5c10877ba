/*
 * Runs the export command through a shell and turns its JSON report into plain structs. ReadReport
 * lets Python flatten the report into tab-separated lines, one for the source and one for each
 * file, and fills a Report from them by position. The order of the fields in kFlatten and the
 * indexes in ReadReport must therefore change together.
 */
#include "ExportRun.h"

#include <sstream>

#include "tests/support/ImageTools.h"

namespace exportrun {

Outcome RunExport(const std::string& arguments, const std::string& prefix)
{
    return shellrun::Run(MORVANE_PROGRAM, "--export " + arguments, prefix);
}

namespace {

// Prints the report as lines of tab-separated fields, so that a plain
// reader takes them: a malformed report makes json.load fail.
constexpr const char* kFlatten = R"(
import json, sys
r = json.load(open(sys.argv[1]))
s = r["source"]
print("source", s["kind"], s["path"], s["size"], s["volume_start"], r["mapfile"], sep="\t")
for f in r["files"]:
    runs = f["runs"]
    read = sum(x["length"] for x in runs if not x.get("zeros", False))
    zeros = sum(x["length"] for x in runs if x.get("zeros", False))
    bad = ",".join("%d:%d" % (x["address"], x["length"]) for x in f["unreadable"])
    print("file", f["path"], f["target"], f["type"], f["way"], int(f["guessed"]), f["size"], read, zeros,
          f["unreadable_bytes"], bad or "-", f["sha256"] or "-", int(f["complete"]), sep="\t")
)";

}  // namespace

Report ReadReport(const std::string& path)
{
    Report report;
    std::string out;
    // A file that is missing, malformed or without an expected key makes Python fail, and the
    // caller gets a Report whose parsed is still false.
    if (!imagetools::Run({"python3", "-c", kFlatten, path}, &out))
        return report;
    for (const std::string& line : Lines(out)) {
        const std::vector<std::string> f = Fields(line);
        // The counts include the leading tag: 6 fields for the source, 13 for a file.
        if (f[0] == "source" && f.size() == 6) {
            report.sourceKind = f[1];
            report.sourcePath = f[2];
            report.sourceSize = std::stoll(f[3]);
            report.volumeStart = std::stoll(f[4]);
            report.mapfile = f[5];
        } else if (f[0] == "file" && f.size() == 13) {
            ReportedFile file;
            file.path = f[1];
            file.target = f[2];
            file.directory = f[3] == "folder";
            file.way = f[4];
            file.guessed = f[5] == "1";
            file.size = std::stoull(f[6]);
            file.readBytes = std::stoull(f[7]);
            file.zeroBytes = std::stoull(f[8]);
            file.unreadableBytes = std::stoull(f[9]);
            // A lone dash stands for an empty list. Otherwise 51200:1024,61440:512 becomes the
            // pairs (51200, 1024) and (61440, 512), each an address and a length.
            if (f[10] != "-") {
                std::istringstream runs(f[10]);
                for (std::string run; std::getline(runs, run, ',');)
                    file.unreadable.emplace_back(std::stoll(run.substr(0, run.find(':'))),
                                                 std::stoll(run.substr(run.find(':') + 1)));
            }
            file.sha256 = f[11] == "-" ? "" : f[11];
            file.complete = f[12] == "1";
            report.files.push_back(file);
        }
    }
    // Rests on the source line alone, so a report that lists no files still counts as parsed.
    report.parsed = !report.sourceKind.empty();
    return report;
}

}  // namespace exportrun
