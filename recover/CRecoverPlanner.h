#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "CEntryDetails.h"
#include "FilePlan.h"
#include "disk/VolumeFacts.h"
#include "files/CFileWalk.h"
#include "files/CWalkSource.h"
#include "files/CFatTable.h"
#include "files/CVolumeReader.h"

// Plans rows of one walk: where each one's bytes lie, by which way, and
// where it goes. Keeps what planning many rows shares: FAT1's cache, the
// folder read last, the targets of the folders planned.
class CRecoverPlanner {
public:
    CRecoverPlanner(CFileWalk& walk, CWalkSource& source, const VolumeFacts& facts);
    ~CRecoverPlanner();
    CRecoverPlanner(const CRecoverPlanner&) = delete;
    CRecoverPlanner& operator=(const CRecoverPlanner&) = delete;

    // As PlanRow of RecoverPlan.h; the target is the row's whole path.
    bool PlanRow(std::uint32_t row, FilePlan& plan, std::size_t candidate = kBestCandidate);
    // As PlanTree of RecoverPlan.h.
    bool PlanTree(std::uint32_t row, bool deleted, std::vector<FilePlan>& plans);
    // PlanTree in bounded steps, so that a window shows progress and can stop
    // between any two: BeginTree, then StepTree until it returns false. Each
    // step looks at `rows` rows of the walk (reading the folders of those it
    // plans) and appends their plans, in PlanTree's order: depth first,
    // each folder's rows in walk order. BeginTree is false
    // for a row that does not exist.
    bool BeginTree(std::uint32_t row, bool deleted);
    static constexpr std::size_t kRowsPerStep = 512;
    bool StepTree(std::vector<FilePlan>& plans, std::size_t rows = kRowsPerStep);
    // Rows of the walk that StepTree has still to look at; at most, since
    // the tree's rows end where the walk's do.
    std::uint64_t GetTreeRowsLeft() const;

private:
    struct Clusters {
        std::vector<ClusterRun> runs;
        std::uint64_t count = 0;
    };

    // The made-safe name of `row`, and what was changed.
    std::string SafeName(std::uint32_t row, const FoundEntry* entry, std::string& change);
    // The target of folder `row`, from the root: names joined with '/'.
    std::string FolderTarget(std::uint32_t row);
    // PlanRow without the row's path and target (`whole` false: only its
    // own name), which a tree's plans join from their folder's.
    // Plans a row of the tree StepTree walks, joined to its folder's plan.
    void PlanTreeRow(std::uint32_t row, std::vector<FilePlan>& plans);
    // The row's walk path, elided past kLongestWholePath.
    void WalkPath(std::uint32_t row, FilePlan& plan) const;
    bool PlanOneRow(std::uint32_t row, FilePlan& plan, std::size_t candidate, bool whole);
    bool IsFree(std::uint32_t cluster);
    bool IsAllocatedInBitmap(std::uint32_t cluster, bool& allocated);
    void Add(Clusters& clusters, std::uint32_t cluster) const;
    void Contiguous(std::uint32_t first, std::uint64_t needed, Clusters& clusters) const;
    bool SurvivingChain(std::uint32_t first, std::uint64_t needed, Clusters& clusters);
    void SkipAllocated(std::uint32_t first, std::uint64_t needed, Clusters& clusters);
    void RankCandidates(const FileRow& row, std::string_view name, std::vector<HighWordCandidate>& candidates);
    void PlanFileBytes(const FileRow& row, std::uint32_t index, std::uint64_t validDataLength, std::size_t candidate,
                       FilePlan& plan);
    // The most bytes a file of this volume can hold: its whole data area.
    std::uint64_t LargestFile() const;
    std::uint64_t ClustersFor(std::uint64_t bytes) const;

    // The tree that StepTree plans.
    struct TreeState {
        bool active = false;
        std::uint32_t top = 0;
        bool deleted = false;
        // Depth first, so that the destination steps down a folder and back
        // up, never across the tree (the walk's rows come folder by folder,
        // breadth first): each row's first child and next sibling, in row
        // order, and the row to look at next.
        std::vector<std::uint32_t> firstChild;
        std::vector<std::uint32_t> nextSibling;
        std::uint32_t toList = 0;  // rows from it to the top are still to list
        std::uint32_t next = 0;
        std::uint64_t looked = 0;  // rows looked at
        // Per row below the top: the index of its plan in the plans given
        // to StepTree, kNoParentPlan when it has none.
        std::vector<std::size_t> planOf;
    };

    CFileWalk& m_walk;
    CWalkSource& m_source;
    VolumeFacts m_facts;
    VolumeGeometry m_geometry;
    std::unique_ptr<CVolumeReader> m_reader;
    std::unique_ptr<CFatTable> m_fat;
    CEntryDetails m_details;
    std::unordered_map<std::uint32_t, std::string> m_folderTargets;
    // exFAT's allocation bitmap: its row, and the block of it read last.
    bool m_haveBitmap = false;
    std::uint32_t m_bitmapRow = 0;
    std::int64_t m_bitmapBlock = -1;
    std::vector<std::uint8_t> m_bitmapBytes;
    std::vector<bool> m_bitmapReadable;
    TreeState m_tree;
};

// Cluster runs as drive runs, in file order: `size` bytes of them, the bytes
// from `validDataLength` on as zeros; a tail the clusters do not cover is a
// zeros run at kNoAddress (true: cut short).
bool ClusterRunsToDriveRuns(const VolumeGeometry& geometry, const std::vector<ClusterRun>& runs, std::uint64_t size,
                            std::uint64_t validDataLength, std::vector<DriveRun>& out);
