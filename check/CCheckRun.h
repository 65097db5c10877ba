#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "CCheckSource.h"
#include "CFolderPass.h"
#include "CFatTableCheck.h"
#include "CFindingList.h"
#include "CRowCheck.h"
#include "CheckFinding.h"
#include "CheckProgress.h"
#include "CheckContext.h"
#include "files/CFileWalk.h"
#include "inspect/CUpCaseTable.h"

// One check of one volume, phase after phase: the boot region, FAT1 kept
// whole, its copies compared, the walk, exFAT's bitmap and up-case table,
// every folder's entries again from what the walk read, the rows' chains,
// FAT1's entries, the bitmap against the owners, then FSInfo and exFAT's
// boot region with what all that counted.
class CCheckRun {
public:
    CCheckRun(CWalkSource& source, const VolumeFacts& facts);

    bool Begin();
    bool Step();
    void Stop();
    CheckProgress GetProgress() const;
    const std::vector<CheckFinding>& GetFindings() const { return m_findings.Get(); }
    const CFileWalk* GetWalk() const { return &m_walk; }
    std::size_t GetMemoryBytes() const;

private:
    enum class Phase { kBoot, kFat1, kCopies, kWalk, kSystem, kFolders, kRows, kScan, kBitmap, kEnd, kDone };

    void StepBoot();
    void StepFat1();
    void StepCopies();
    void StepWalk();
    void StepSystem();
    void StepBitmap();
    void StepEnd();
    void ReportUnreadable();
    std::uint64_t RoomOfVolume();
    std::uint64_t PresentBytes(std::int64_t start) const;
    std::vector<std::pair<std::int64_t, std::uint64_t>> RowPieces(std::uint32_t row, std::uint64_t length) const;
    void BeginSystemRead(std::uint32_t row, std::uint64_t length);
    bool ReadSystemPiece();

    CCheckSource m_source;
    CFindingList m_findings;
    CheckContext m_context;
    CFatTableCheck m_fatCheck;
    CFileWalk m_walk;
    Phase m_phase = Phase::kBoot;
    bool m_stopped = false;
    bool m_walkComplete = false;
    std::uint64_t m_room = 0;

    // FAT1 and the copies, read in pieces.
    unsigned m_copy = 0;
    std::uint64_t m_position = 0;
    std::vector<std::uint8_t> m_piece;

    // exFAT's system files.
    CUpCaseTable m_upCase;
    ExFatSystem m_system;
    bool m_haveBitmap = false;
    int m_systemStage = 0;  // 0: find them, 1: read the bitmap, 2: read the up-case table
    std::uint32_t m_bitmapRow = 0;
    std::uint32_t m_upCaseRow = 0;
    std::vector<std::pair<std::int64_t, std::uint64_t>> m_systemPieces;  // drive bytes still to read
    std::size_t m_systemPiece = 0;
    std::vector<std::uint8_t> m_systemBytes;
    bool m_systemWhole = false;
    std::vector<std::uint8_t> m_bitmap;

    std::unique_ptr<CFolderPass> m_folders;
    std::unique_ptr<CRowCheck> m_rowCheck;
    std::vector<std::uint64_t> m_owned;  // a bit per cluster that a live file holds
    std::uint64_t m_estimate = 0;
};
