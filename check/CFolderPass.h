#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "CExFatFolderCheck.h"
#include "CFatFolderCheck.h"
#include "CheckContext.h"
#include "FolderInfo.h"

class CFileWalk;

// Every folder of a complete walk read again, entry by entry, from the
// sectors the walk read (which the check's source keeps): the entries go to
// the folder checks, and what the walk's own parser makes of them finds
// each row's directory entry, since the walk made its rows of the same
// entries in the same order.
class CFolderPass {
public:
    CFolderPass(CheckContext& context, CFileWalk& walk, const ExFatSystem& system);

    // About `entries` entries; false once every folder is read.
    bool Step(std::uint32_t entries);
    // The drive byte of each row's entry (an exFAT set's first), -1 where
    // none was matched: the root, or a folder whose rows did not match.
    const std::vector<std::int64_t>& GetEntryAddresses() const { return m_entryAddress; }
    std::size_t GetMemoryBytes() const;

private:
    bool NextFolder();

    CheckContext& m_context;
    CFileWalk& m_walk;
    const ExFatSystem& m_system;
    std::vector<std::int64_t> m_entryAddress;  // per row
    std::vector<std::uint32_t> m_firstChild;   // per row
    std::unique_ptr<CFatFolderCheck> m_fatFolder;
    std::unique_ptr<CExFatFolderCheck> m_exFatFolder;
    std::uint32_t m_folderRow = 0;  // the next row to look at for a folder
    bool m_inFolder = false;
    std::uint32_t m_currentFolder = 0;
    std::uint32_t m_currentRun = 0;
    std::uint64_t m_currentOffset = 0;  // bytes into the run or the fixed root
    EmittedEntries m_emitted;
    std::uint32_t m_childMatched = 0;
    bool m_childrenInStep = true;
    std::int64_t m_keptSector = -1;  // the sector the last entry came from
    const std::uint8_t* m_keptBytes = nullptr;
};
