#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "CClusterMap.h"
#include "CEntryStream.h"
#include "CExFatDirectoryParser.h"
#include "CFatDirectoryParser.h"
#include "CFatTable.h"
#include "CPathTree.h"
#include "CWalkSource.h"
#include "CVolumeReader.h"
#include "FileRow.h"
#include "VolumeGeometry.h"
#include "disk/FatLayout.h"
#include "platform/text/CString.h"

struct WalkProgress {
    std::uint64_t rows = 0;
    std::uint64_t foldersRead = 0;
    std::uint64_t foldersFound = 0;  // the root included; foldersRead of foldersFound is the progress
    std::uint64_t bytesRead = 0;
    std::uint64_t unreadableSectors = 0;  // each counted once
    bool unreadableCut = false;           // more failed than are counted
    bool done = false;      // no Step will do more
    bool complete = false;  // done, and not stopped: the cluster map is built
};

// Who holds a cluster.
struct ClusterOwner {
    enum Kind : std::uint8_t {
        kUnknown,  // no map yet (the walk is running or was stopped), or its FAT sector is unreadable
        kOutside,  // no cluster of the volume
        kFile,     // `row` holds it
        kFree,
        kLost,     // in use by the FAT (or exFAT's bitmap) but by no file found
        kBad,      // marked bad in the FAT
    };
    Kind kind = kUnknown;
    std::uint32_t row = 0;
    // A deleted row whose guessed clusters cover it, for a cluster that no
    // live file holds.
    bool hasGuess = false;
    std::uint32_t guessRow = 0;
};

// The list of every folder and file of a FAT12, FAT16, FAT32 or exFAT
// volume, deleted entries included, and the map from clusters to them.
// Driven by steps: each Step reads a bounded amount (about 64 KiB, one
// piece of a folder or one stretch of chains), so that a window can show the
// progress between steps and stop at any of them. The source must outlive
// the walk: the owner queries read FAT1 and exFAT's bitmap through it.
//
//     CFileWalk walk;
//     if (walk.Start(source, layout))
//         while (walk.Step()) { /* show walk.GetProgress() */ }
class CFileWalk : public CPathTree {
public:
    CFileWalk();
    ~CFileWalk() override;
    CFileWalk(const CFileWalk&) = delete;
    CFileWalk& operator=(const CFileWalk&) = delete;

    // Begins a walk of the volume of `layout`, dropping what an earlier walk
    // held. False, with nothing to step, for a layout the walk cannot read.
    bool Start(CWalkSource& source, const FatLayout& layout);
    // One bounded piece of work; false once the walk is done.
    bool Step();
    // Ends the walk where it stands; the rows found so far stay. A walk that
    // has run to its end counts as stopped too, for a caller that gave up a
    // read of its last step.
    void Stop();
    WalkProgress GetProgress() const;

    // Row 0 is the root folder, "/"; every other row's parent comes before it.
    std::size_t GetRowCount() const override { return m_rows.size(); }
    const FileRow& GetRow(std::size_t row) const { return m_rows[row]; }
    std::uint32_t GetParent(std::size_t row) const override { return m_rows[row].parent; }
    std::string_view GetName(std::size_t row) const override;
    // "DCIM/100CANON/IMG_0001.JPG", in code page 932; "/" for the root. As
    // long as the folders are deep: a window shows PathText instead.
    CString GetPath(std::size_t row) const;
    // The row's clusters as the walk found them (a deleted row's guess).
    std::span<const ClusterRun> GetRuns(std::size_t row) const;

    // Who holds `cluster`; needs a complete walk, else kUnknown.
    ClusterOwner GetOwner(std::uint32_t cluster);
    const VolumeGeometry& GetGeometry() const { return m_geometry; }
    // The bytes the rows, names, runs and map hold: what stays after the walk.
    std::size_t GetMemoryBytes() const;

private:
    enum class State { kIdle, kRunning, kComplete, kStopped };
    struct Budget {
        std::uint64_t readsAtStart = 0;
        std::uint64_t bytesAtStart = 0;
        std::uint64_t work = 0;
    };
    struct ChainCursor {
        bool active = false;
        std::uint32_t row = 0;
        std::uint32_t cluster = 0;
        std::uint64_t needed = 0;  // clusters the size asks for
        bool contiguous = false;
    };
    struct FolderCursor {
        bool active = false;
        std::uint32_t row = 0;
        bool fixedRoot = false;
        std::uint32_t run = 0;      // index among the row's runs
        std::uint64_t position = 0;  // bytes into the run, or into the fixed root
    };

    bool Spent(const Budget& budget) const;
    void AddRow(FoundEntry& found, std::uint32_t parent);
    void GuessDeleted(std::uint32_t row);
    void BeginChain(std::uint32_t row);
    void FollowChain(Budget& budget);
    void EndChain(FileState state);
    void AddCluster(std::uint32_t cluster);
    bool RowHolds(const FileRow& row, std::uint32_t cluster) const;
    bool IsUsed(std::uint32_t cluster) const;
    void MarkUsed(std::uint32_t cluster);
    void BeginFolder(std::uint32_t row);
    void ReadFolderPiece();
    bool FeedEntry(const std::uint8_t* entry, bool readable);
    void EndFolder();
    void Finish();
    bool IsAllocatedInBitmap(std::uint32_t cluster, bool& allocated);
    std::uint64_t ClustersFor(std::uint64_t bytes) const;

    State m_state = State::kIdle;
    VolumeGeometry m_geometry;
    std::unique_ptr<CVolumeReader> m_reader;
    std::unique_ptr<CFatTable> m_fat;

    std::vector<FileRow> m_rows;
    std::vector<ClusterRun> m_runs;
    std::string m_names;
    CClusterMap m_map;
    std::uint64_t m_foldersRead = 0;
    std::uint64_t m_foldersFound = 0;
    bool m_haveBitmap = false;
    std::uint32_t m_bitmapRow = 0;

    // Only while the walk runs.
    std::vector<std::uint64_t> m_used;  // a bit per cluster: some live chain holds it
    std::unordered_set<std::uint32_t> m_folderFirsts;
    std::deque<std::uint32_t> m_pendingChains;
    std::deque<std::uint32_t> m_pendingFolders;
    // Deleted folders, read once every live folder is: what they held is
    // listed as deleted, and no live row can lose a cluster to them.
    std::deque<std::uint32_t> m_pendingDeletedFolders;
    std::vector<std::uint32_t> m_crossLinks;
    ChainCursor m_chain;
    FolderCursor m_folder;
    CFatDirectoryParser m_fatParser{false};
    CExFatDirectoryParser m_exFatParser;
    std::vector<FoundEntry> m_found;
    std::vector<std::uint8_t> m_buffer;
    CEntryStream m_entries;
};
