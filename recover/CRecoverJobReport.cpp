// CRecoverJob: the report and the mapfile of the reads.
#include <algorithm>
#include <map>

#include "CRecoverJob.h"
#include "JsonText.h"
#include "SafeNames.h"
#include "mapfile/MapfileWriter.h"

namespace {

// Bounds the search for a free name: the highest suffix tried is " (9999)".
constexpr unsigned kMostNumbers = 10000;

std::string Bool(bool value)
{
    return value ? "true" : "false";
}

// Builds a JSON array of address and length pairs, the shape the report uses both for a file's
// runs and for its unreadable ranges. The latter leave out "zeros": NoteUnreadable sets it to true
// on each entry, so the key would tell nothing.
std::string Runs(const std::vector<DriveRun>& runs, bool withZeros)
{
    std::string out = "[";
    for (const DriveRun& run : runs) {
        // Longer than the opening bracket means an entry is there already, so a comma comes first;
        // an empty list ends as "[]".
        if (out.size() > 1)
            out += ',';
        out += "{\"address\":" + std::to_string(run.address) + ",\"length\":" + std::to_string(run.length);
        if (withZeros)
            out += ",\"zeros\":" + Bool(run.zeros);
        out += '}';
    }
    return out + ']';
}

// A name at the top of the destination that is free: `stem` + `extension`,
// or with " (2)" and on.
std::string FreeName(IRecoverDestination& destination, const std::string& name)
{
    if (!destination.Exists(name))
        return name;
    for (unsigned number = 2; number < kMostNumbers; ++number)
        if (const std::string numbered = NumberedName(name, number); !destination.Exists(numbered))
            return numbered;
    // With every number taken the plain name goes back, and the caller's OpenFile decides what
    // becomes of it.
    return name;
}

// Once the file is open it is closed on every path, also after a failed write. The close reports
// into a string of its own, so that it can't overwrite the write's error, which is the one that
// explains the failure.
bool WriteWhole(IRecoverDestination& destination, const std::string& name, const std::string& text, std::string& error)
{
    if (!destination.OpenFile(name, error))
        return false;
    std::string closeError;
    const bool written = destination.Write(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), error);
    const bool closed = destination.CloseFile(0, false, closeError);
    if (written && !closed)
        error = closeError;
    return written && closed;
}

}  // namespace

CMapfile CRecoverJob::GetReadMap() const
{
    // Each byte once: unreadable where any read of it failed, else read.
    std::map<std::int64_t, std::pair<int, int>> edges;  // position: changes of (read, unreadable) counts
    // Reads are in the order they were made and may overlap, so each is turned into a +1 at its
    // start and a -1 at its end, which the map sorts by position. Finished 0 to 1024 and bad 512
    // to 1024 give edges at 0, 512 and 1024, and the sweep below then yields 0 to 512 finished and
    // 512 to 1024 bad.
    for (const MapfileBlock& block : m_reads) {
        const bool bad = block.status == MapfileStatus::kBadSector;
        (bad ? edges[block.pos].second : edges[block.pos].first) += 1;
        (bad ? edges[block.End()].second : edges[block.End()].first) -= 1;
    }
    CMapfile map;
    MapfileFault fault;
    // Before Start there is no source, and the map comes out empty.
    const std::int64_t driveEnd = m_source != nullptr ? m_source->GetDriveBytes() : 0;
    std::int64_t at = 0;
    int read = 0;
    int bad = 0;
    for (const auto& [pos, change] : edges) {
        // The counts still describe the stretch that ends at this edge, so it is appended before
        // they change. An edge at 0 has no stretch before it.
        if (pos > at) {
            const MapfileStatus status = bad > 0 ? MapfileStatus::kBadSector : read > 0 ? MapfileStatus::kFinished : MapfileStatus::kNonTried;
            map.AppendMerged({at, pos - at, status}, fault);
            at = pos;
        }
        read += change.first;
        bad += change.second;
    }
    if (driveEnd > at)
        map.AppendMerged({at, driveEnd - at, MapfileStatus::kNonTried}, fault);
    map.SetCurrent(m_reads.empty() ? 0 : m_reads.back().End(), MapfileStatus::kFinished, 1);
    return map;
}

// Call it once the job is done: the names are relative to the destination's current folder, and
// the end of the job steps back to the top. The mapfile goes first because the report names it; if
// the report then fails, the mapfile stays.
bool CRecoverJob::WriteReport(IRecoverDestination& destination, const RecoverSource& source, std::string& error,
                              std::string* reportName, std::string* mapfileName)
{
    const std::string mapName = FreeName(destination, "morvane-reads.mapfile");
    const std::string note = "the reads of " + source.path + " while saving files";
    if (!WriteWhole(destination, mapName, WriteMapfile(GetReadMap(), note), error))
        return false;
    // Streamed in pieces: a tree N deep has N records, never one string of
    // them all.
    constexpr std::size_t kPieceBytes = std::size_t{1} << 20;
    const std::string name = FreeName(destination, "morvane-report.json");
    if (!destination.OpenFile(name, error))
        return false;
    bool written = true;
    // After a failed write later pieces are dropped, which keeps the first error. The piece is
    // emptied either way, so memory stays bounded.
    const auto flush = [&destination, &error, &written](std::string& piece) {
        if (written && !piece.empty())
            written = destination.Write(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()), error);
        piece.clear();
    };
    std::string json = "{\"program\":\"morvane\",\"version\":" + JsonQuoted(MORVANE_VERSION) + ",\n\"source\":{\"kind\":" +
                       JsonQuoted(source.blockDevice ? "block-device" : "image") + ",\"path\":" + JsonQuoted(source.path) +
                       ",\"model\":" + JsonQuoted(source.model) + ",\"serial\":" + JsonQuoted(source.serial) +
                       ",\"size\":" + std::to_string(source.size) + ",\"volume_start\":" + std::to_string(source.volumeStart) +
                       "},\n\"mapfile\":" + JsonQuoted(mapName) + ",\n\"files\":[\n";
    // Kept apart from the text, since a flush empties that between two records and the comma is
    // still needed.
    bool first = true;
    for (const SavedFile& saved : m_saved) {
        if (!first)
            json += ",\n";
        first = false;
        // A path past kLongestWholePath is elided, as the files window shows
        // it, and a key says so; ordinary paths have no such key.
        json += "{\"path\":" + JsonQuoted(saved.path) + (saved.pathElided ? ",\"path_elided\":true" : "") +
                ",\"target\":" + JsonQuoted(saved.target) + (saved.targetElided ? ",\"target_elided\":true" : "") +
                ",\"name_change\":" +
                JsonQuoted(saved.nameChange) + ",\"type\":" + JsonQuoted(saved.directory ? "folder" : "file") + ",\"way\":" +
                JsonQuoted(RecoverWayName(saved.way)) + ",\"guessed\":" + Bool(saved.guessed) + ",\"size\":" +
                std::to_string(saved.size) + ",\"runs\":" + Runs(saved.runs, true) + ",\"unreadable\":" +
                Runs(saved.unreadable, false) + ",\"unreadable_bytes\":" + std::to_string(saved.unreadableBytes) +
                ",\"sha256\":" + JsonQuoted(saved.sha256) + ",\"complete\":" + Bool(saved.complete) + ",\"skipped\":" +
                Bool(saved.skipped) + ",\"stopped\":" + Bool(saved.stopped) + ",\"error\":" + JsonQuoted(saved.error) + "}";
        // Checked after a whole record, so a piece can exceed the limit by up to one record.
        if (json.size() >= kPieceBytes)
            flush(json);
    }
    json += "\n]}\n";
    flush(json);
    std::string closeError;
    const bool closed = destination.CloseFile(0, false, closeError);
    if (written && !closed)
        error = closeError;
    if (!written || !closed)
        return false;
    // The names are handed out only when both files were written and closed; on failure the
    // caller's strings stay untouched.
    if (reportName != nullptr)
        *reportName = name;
    if (mapfileName != nullptr)
        *mapfileName = mapName;
    return true;
}
