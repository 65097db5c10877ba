/*
 * Builds the chain steps and the folder walk on demand over one shared source and layout, and
 * keeps them until Forget. Neither is built without a valid layout; the request then gives null. A
 * finished walk is lent to the steps each time they are asked for.
 */
#include "CVolumeFiles.h"

CVolumeFiles::CVolumeFiles(CFatDisk& disk) : m_disk(disk) {}

CVolumeFiles::~CVolumeFiles() = default;

void CVolumeFiles::Forget()
{
    // The steps and the walk read through the source: they go first.
    m_steps.reset();
    m_walk.reset();
    m_source.reset();
    m_layout = FatLayout{};
}

void CVolumeFiles::SetMapfile(std::shared_ptr<const CMapfile> mapfile, std::string name)
{
    m_mapfile = std::move(mapfile);
    m_mapfileName = m_mapfile ? std::move(name) : std::string();
}

bool CVolumeFiles::MakeSource()
{
    // The source is made only after a valid layout was read, so its presence vouches for m_layout
    // too.
    if (m_source)
        return true;
    if (!m_disk.GetLayout(m_layout) || !m_layout.valid)
        return false;
    m_source = std::make_unique<CDiskWalkSource>(m_disk);
    return true;
}

CChainSteps* CVolumeFiles::GetChainSteps()
{
    if (!m_steps) {
        if (!MakeSource())
            return nullptr;
        m_steps = std::make_unique<CChainSteps>(*m_source, m_layout);
    }
    // Invalid steps are kept, so later calls give null without building them again until Forget.
    if (!m_steps->IsValid())
        return nullptr;
    // A finished walk names the likely previous cluster at once.
    m_steps->UseWalk(m_walk && m_walk->GetProgress().complete ? m_walk.get() : nullptr);
    return m_steps.get();
}

CFileWalk* CVolumeFiles::GetWalk(bool& fresh)
{
    fresh = false;
    if (m_walk && m_walk->GetProgress().complete)
        return m_walk.get();
    if (!MakeSource())
        return nullptr;
    if (!m_walk)
        m_walk = std::make_unique<CFileWalk>();
    // A walk stopped halfway (its window was closed) starts again.
    if (!m_walk->Start(*m_source, m_layout)) {
        // Dropped so that PeekWalk gives no walk that failed to start.
        m_walk.reset();
        return nullptr;
    }
    fresh = true;
    return m_walk.get();
}

bool CVolumeFiles::ClusterOfAddress(const VolumeGeometry& geometry, std::int64_t address, std::uint32_t& cluster)
{
    if (!geometry.valid || geometry.clusterSize <= 0 || address < geometry.dataStart)
        return false;
    const auto index = static_cast<std::uint64_t>(address - geometry.dataStart) /
                       static_cast<std::uint64_t>(geometry.clusterSize);
    if (index >= geometry.clusterCount)
        return false;
    // FAT numbers data clusters from 2: with dataStart 10000 and clusterSize 2048, address 14100
    // has index 2, cluster 4.
    cluster = static_cast<std::uint32_t>(index + 2);
    return true;
}
