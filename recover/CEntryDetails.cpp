/*
 * Fetches the full directory entry behind a walk row by parsing the row's parent folder from the
 * volume again. Find drives it: for a parent other than the one held it calls ReadFolder, which
 * fills m_entries, and then works out in m_firstChild where the folder's rows begin. The row's
 * distance from m_firstChild is tried first as an index, with a search through m_entries as the
 * fallback. m_folder, m_firstChild and m_entries describe one folder and have to change together.
 */
#include "CEntryDetails.h"

#include <algorithm>

#include "files/CEntryStream.h"
#include "files/CExFatDirectoryParser.h"
#include "files/CFatDirectoryParser.h"

namespace {

constexpr std::size_t kPiece = 64 * 1024;
// exFAT allows folders of 256 MiB; nothing more is read for one.
constexpr std::uint64_t kLargestFolder = std::uint64_t{256} << 20;

}  // namespace

CEntryDetails::CEntryDetails(CFileWalk& walk, CWalkSource& source)
    : m_walk(walk), m_reader(std::make_unique<CVolumeReader>(source))
{
}

CEntryDetails::~CEntryDetails() = default;

void CEntryDetails::ReadFolder(std::uint32_t folder)
{
    // Set before the read, so a folder that yields no entries is held as well and is not read
    // again for its next row.
    m_haveFolder = true;
    m_folder = folder;
    m_entries.clear();
    const VolumeGeometry& geometry = m_walk.GetGeometry();
    // The pieces of the folder, as the walk read them: the fixed root, or its runs.
    std::vector<std::pair<std::int64_t, std::uint64_t>> extents;
    if (folder == 0 && geometry.HasFixedRoot()) {
        extents.emplace_back(geometry.rootStart, static_cast<std::uint64_t>(geometry.rootSize));
    } else {
        for (const ClusterRun& run : m_walk.GetRuns(folder))
            extents.emplace_back(geometry.ClusterAddress(run.first),
                                 std::uint64_t{run.count} * static_cast<std::uint64_t>(geometry.clusterSize));
    }
    // The parsers and the entry stream live for the whole folder, so what they hold carries over
    // from one piece or run to the next.
    CFatDirectoryParser fatParser(geometry.fatType == kFatType32);
    CExFatDirectoryParser exFatParser;
    CEntryStream entries;
    std::vector<std::uint8_t> buffer;
    bool more = true;
    std::uint64_t total = 0;
    const auto feed = [&](const std::uint8_t* entry, bool readable) {
        return geometry.IsExFat() ? exFatParser.Feed(entry, readable, m_entries)
                                  : fatParser.Feed(entry, readable, m_entries);
    };
    for (const auto& [start, length] : extents) {
        // A run of 96 KiB is read as 64 KiB and then 32 KiB. Once Take returns false, `more` also
        // skips the runs that remain.
        for (std::uint64_t done = 0; more && done < length && total < kLargestFolder;) {
            const auto piece = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, length - done));
            buffer.resize(piece);
            m_reader->Read(start + static_cast<std::int64_t>(done), piece, buffer.data());
            done += piece;
            total += piece;
            more = entries.Take(buffer.data(), piece, *m_reader, feed);
        }
    }
}

bool CEntryDetails::Find(std::uint32_t row, FoundEntry& entry)
{
    if (row == 0 || row >= m_walk.GetRowCount())
        return false;
    const std::uint32_t parent = m_walk.GetParent(row);
    if (!m_haveFolder || m_folder != parent) {
        ReadFolder(parent);
        // The folder's rows are one stretch of the walk's rows.
        std::uint32_t first = row;
        while (first > 1 && m_walk.GetParent(first - 1) == parent && first - 1 != parent)
            --first;
        m_firstChild = first;
    } else if (row < m_firstChild) {
        // Keeps the unsigned subtraction below from wrapping: the row gets place 0.
        m_firstChild = row;
    }
    const FileRow& wanted = m_walk.GetRow(row);
    // Guards against a place that has shifted. The name is compared over the row's nameLength
    // only, so a longer name in the entry still matches.
    const auto matches = [&](const FoundEntry& found) {
        return found.firstCluster == wanted.firstCluster && found.size == wanted.size &&
               found.deleted == wanted.IsDeleted() && m_walk.GetName(row) == std::string_view(found.name).substr(0, wanted.nameLength);
    };
    const std::size_t place = row - m_firstChild;
    if (place < m_entries.size() && matches(m_entries[place])) {
        entry = m_entries[place];
        return true;
    }
    // The place is off when this read gave more or fewer entries than the walk saw; the first
    // entry that matches is taken.
    for (const FoundEntry& found : m_entries)
        if (matches(found)) {
            entry = found;
            return true;
        }
    return false;
}
