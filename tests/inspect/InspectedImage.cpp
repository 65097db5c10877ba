/*
 * Opens a disk image through a test device layer and hands back the inspector's rows for a chosen
 * sector, with helpers to search, print and check them. The constructor registers the image,
 * probes it and reads its partitions; Rebuild then walks the volume's files and makes an inspector
 * over the result. BindVolumeAt repeats that rebuild for another volume, and Inspect reads one
 * sector and passes it on.
 */
#include "InspectedImage.h"

#include <algorithm>

#include "platform/text/CodePage.h"

namespace {

// The number must match the PHYSICALDRIVE4 name that the constructor probes.
constexpr int kDrive = 4;

}  // namespace

CInspectedImage::CInspectedImage(const std::string& path, std::uint32_t sectorSize)
{
    m_devices.AddImage(kDrive, path).bytesPerSector = sectorSize;
    m_probed = m_disk.Probe("PHYSICALDRIVE4");
    if (m_probed)
        m_disk.GetPartitions(m_partitions);
    Rebuild();
}

void CInspectedImage::Rebuild()
{
    // The inspector was handed the source and the owners, and the owners the walk, so these go
    // before what they were given is replaced.
    m_inspector.reset();
    m_owners.reset();
    m_walk = std::make_unique<CFileWalk>();
    m_source = std::make_unique<CDiskWalkSource>(m_disk);
    const VolumeFacts facts = m_disk.GetVolumeFacts();
    if (facts.layout.valid && m_walk->Start(*m_source, facts.layout)) {
        while (m_walk->Step()) {
        }
        // A walk that did not complete gives no owners, and the inspector then gets null.
        if (m_walk->GetProgress().complete)
            m_owners = std::make_unique<CWalkOwners>(*m_walk);
    }
    m_inspector = std::make_unique<CStructureInspector>(*m_source, facts, m_partitions.table, m_owners.get());
}

bool CInspectedImage::BindVolumeAt(std::int64_t start)
{
    if (!m_disk.BindVolumeAt(start))
        return false;
    Rebuild();
    return true;
}

StructureView CInspectedImage::Inspect(std::int64_t address, bool showAsDirectory)
{
    DriveInfo drive;
    if (!m_disk.GetDriveInfo(drive))
        return {};
    std::vector<std::uint8_t> sector(drive.bytesPerSector);
    // Rounds down to the sector's start: 1000 with 512-byte sectors gives 512.
    const std::int64_t sectorAddress = address - address % drive.bytesPerSector;
    if (!m_disk.ReadSectorAt(sectorAddress, sector.data()))
        return {};
    return m_inspector->Inspect(address, sector.data(), showAsDirectory);
}

// The pointer is into `view`, which must outlive it.
const StructureRow* FindRow(const StructureView& view, std::string_view name)
{
    for (const StructureRow& row : view.rows)
        if (row.name.View() == name)
            return &row;
    return nullptr;
}

std::vector<const StructureRow*> RowsEndingIn(const StructureView& view, std::string_view suffix)
{
    std::vector<const StructureRow*> rows;
    for (const StructureRow& row : view.rows)
        if (row.name.View().ends_with(suffix))
            rows.push_back(&row);
    return rows;
}

std::string Utf8(const CString& text)
{
    return MultiByteToUtf8(text.View());
}

std::string Dump(const StructureView& view)
{
    std::string text;
    for (const StructureRow& row : view.rows)
        text += std::to_string(row.offset) + '\t' + std::to_string(row.length) + '\t' + Utf8(row.name) + '\t' +
                Utf8(row.value) + '\t' + Utf8(row.meaning) + '\t' + Utf8(row.problem) + '\n';
    return text;
}

bool CoversExactly(const StructureView& view, std::uint32_t sectorSize)
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> spans;
    for (const StructureRow& row : view.rows)
        if (row.length > 0)
            spans.emplace_back(row.offset, row.length);
    // Once sorted, each span must begin where the last one ended, so a gap and an overlap both
    // fail: 0+3 and 3+8 leave `next` at 11.
    std::sort(spans.begin(), spans.end());
    std::uint64_t next = 0;
    for (const auto& [offset, length] : spans) {
        if (offset != next)
            return false;
        next = std::uint64_t{offset} + length;
    }
    return next == sectorSize;
}
