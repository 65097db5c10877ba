#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "CheckContext.h"
#include "FolderInfo.h"
#include "files/CExFatDirectoryParser.h"

class CUpCaseTable;

// What the check knows of exFAT's system files before it reads the folders.
struct ExFatSystem {
    const CUpCaseTable* upCase = nullptr;  // null when none could be read
    bool haveTableChecksum = false;
    std::uint32_t tableChecksum = 0;  // of the table as read
};

// The entries of one exFAT folder, one at a time as the walk read them:
// each entry set's checksum, counts, name length and hash, the lengths of
// its stream, timestamps and duplicates; unknown entry types; the bitmap's
// and up-case table's entries.
class CExFatFolderCheck {
public:
    explicit CExFatFolderCheck(CheckContext& context) : m_context(context) {}

    void Begin(const FolderInfo& folder, const ExFatSystem& system);
    bool Feed(const std::uint8_t* entry, std::int64_t address, bool readable, EmittedEntries& emitted);
    void End();

private:
    CheckFinding& Add(CheckSeverity severity, const char* kind, std::int64_t address, std::int64_t length,
                      std::string message);
    void CloseSet(const char* why);
    void CheckSet();
    void CheckPrimary(const std::uint8_t* entry, std::int64_t address);

    CheckContext& m_context;
    CExFatDirectoryParser m_parser;
    std::int64_t m_parserSet = 0;  // where the set the parser gathers began
    FolderInfo m_folder;
    ExFatSystem m_system;
    // The set being gathered.
    bool m_open = false;
    std::int64_t m_setAddress = 0;
    int m_remaining = 0;
    std::vector<std::uint8_t> m_set;
    std::unordered_set<std::u16string> m_names;
};
