#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>

#include "CheckContext.h"
#include "FolderInfo.h"
#include "files/CFatDirectoryParser.h"

// The entries of one FAT folder, one at a time as the walk read them:
// short names, duplicates, "." and "..", long-name pieces, timestamps,
// folder sizes, and in the root the volume label against the boot sector's.
class CFatFolderCheck {
public:
    CFatFolderCheck(CheckContext& context, bool fat32) : m_context(context), m_parser(fat32) {}

    void Begin(const FolderInfo& folder);
    // False at the end marker. What the walk's parser makes of the entry is
    // appended to `emitted`.
    bool Feed(const std::uint8_t* entry, std::int64_t address, bool readable, EmittedEntries& emitted);
    void End();

private:
    CheckFinding& Add(CheckSeverity severity, const char* kind, std::int64_t address, std::int64_t length,
                      std::string message);
    void Orphan(const char* why);
    void CheckDots(const std::uint8_t* entry, std::int64_t address);
    void CheckShortEntry(const std::uint8_t* entry, std::int64_t address);

    CheckContext& m_context;
    CFatDirectoryParser m_parser;
    FolderInfo m_folder;
    std::uint64_t m_index = 0;  // entries met, deleted ones included
    bool m_sawDot = false;
    bool m_sawDotDot = false;
    // The long name being gathered.
    bool m_pending = false;
    std::int64_t m_pieceAddress = 0;
    int m_pieceCount = 0;
    int m_expected = 0;
    std::uint8_t m_checksum = 0;
    std::unordered_set<std::string> m_shortNames;
    std::unordered_set<std::u16string> m_longNames;
    bool m_haveLabel = false;
    std::int64_t m_labelAddress = 0;
    std::string m_label;
};
