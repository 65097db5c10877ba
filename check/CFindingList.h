#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CheckFinding.h"

// The findings of one check as they are made, and the rules every one of
// them keeps in the end: in address order, none twice, every one inside the
// drive.
class CFindingList {
public:
    explicit CFindingList(std::int64_t driveBytes) : m_driveBytes(driveBytes) {}

    CheckFinding& Add(CheckSeverity severity, const char* kind, std::int64_t address, std::int64_t length,
                      std::string message, CheckFinding::Shown shown = CheckFinding::Shown::kPlain);
    static void SetCluster(CheckFinding& finding, std::uint32_t cluster);
    static void SetPath(CheckFinding& finding, std::string path);

    // Sorts by address, then kind; drops a second finding of one kind at one
    // address and what lies outside the drive, and cuts a length at its end.
    void Finish();
    std::size_t GetCount() const { return m_findings.size(); }
    const std::vector<CheckFinding>& Get() const { return m_findings; }
    CheckFinding& At(std::size_t index) { return m_findings[index]; }

private:
    std::int64_t m_driveBytes;
    std::vector<CheckFinding> m_findings;
};

// Numbers in findings' messages: bytes and addresses in hexadecimal.
std::string HexText(std::uint64_t value);
std::string DecimalText(std::uint64_t value);
