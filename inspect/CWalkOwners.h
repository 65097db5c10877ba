#pragma once

#include "ClusterOwners.h"
#include "files/CFileWalk.h"

// The owners of clusters as a complete file walk knows them. The walk must
// outlive this object.
class CWalkOwners final : public IClusterOwners {
public:
    explicit CWalkOwners(CFileWalk& walk) : m_walk(walk) {}

    ClusterFile FindOwner(std::uint32_t cluster) override;

private:
    CFileWalk& m_walk;
};
