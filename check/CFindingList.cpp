/*
 * Collects findings in the order they are made and puts them in their final form in Finish, which
 * belongs after the last Add. The two text helpers below format the numbers in messages.
 */
#include "CFindingList.h"

#include <algorithm>
#include <cstdio>

// The reference is into the vector and may dangle after the next Add.
CheckFinding& CFindingList::Add(CheckSeverity severity, const char* kind, std::int64_t address, std::int64_t length,
                                std::string message, CheckFinding::Shown shown)
{
    CheckFinding& finding = m_findings.emplace_back();
    finding.severity = severity;
    finding.kind = kind;
    finding.address = address;
    finding.length = length;
    finding.message = std::move(message);
    finding.shown = shown;
    return finding;
}

void CFindingList::SetCluster(CheckFinding& finding, std::uint32_t cluster)
{
    finding.hasCluster = true;
    finding.cluster = cluster;
}

void CFindingList::SetPath(CheckFinding& finding, std::string path)
{
    finding.hasPath = true;
    finding.path = std::move(path);
}

// The order of steps matters: dropping outside addresses first keeps the upper limit of the clamp
// positive, and unique needs equal pairs side by side. The stable sort makes the earliest of
// several equal findings the one that stays.
void CFindingList::Finish()
{
    std::erase_if(m_findings, [this](const CheckFinding& f) { return f.address < 0 || f.address >= m_driveBytes; });
    for (CheckFinding& f : m_findings)
        f.length = std::clamp<std::int64_t>(f.length, 0, m_driveBytes - f.address);
    std::stable_sort(m_findings.begin(), m_findings.end(), [](const CheckFinding& a, const CheckFinding& b) {
        return a.address != b.address ? a.address < b.address : a.kind < b.kind;
    });
    const auto same = [](const CheckFinding& a, const CheckFinding& b) {
        return a.address == b.address && a.kind == b.kind;
    };
    m_findings.erase(std::unique(m_findings.begin(), m_findings.end(), same), m_findings.end());
}

std::string HexText(std::uint64_t value)
{
    // 16 digits, the prefix and the terminator need 19 bytes.
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

std::string DecimalText(std::uint64_t value)
{
    return std::to_string(value);
}
