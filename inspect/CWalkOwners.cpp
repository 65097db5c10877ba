#include "CWalkOwners.h"

namespace {

// Where `cluster` lies in the row's clusters, in bytes from its first.
bool OffsetInRow(const CFileWalk& walk, std::uint32_t row, std::uint32_t cluster, std::uint64_t& offset)
{
    const auto clusterSize = static_cast<std::uint64_t>(walk.GetGeometry().clusterSize);
    std::uint64_t before = 0;
    for (const ClusterRun& run : walk.GetRuns(row)) {
        if (cluster >= run.first && cluster - run.first < run.count) {
            offset = (before + (cluster - run.first)) * clusterSize;
            return true;
        }
        before += run.count;
    }
    return false;
}

}  // namespace

ClusterFile CWalkOwners::FindOwner(std::uint32_t cluster)
{
    ClusterFile file;
    const ClusterOwner owner = m_walk.GetOwner(cluster);
    std::uint32_t row = 0;
    switch (owner.kind) {
    case ClusterOwner::kFile:
        row = owner.row;
        break;
    case ClusterOwner::kFree:
    case ClusterOwner::kLost:
        // A deleted file whose guessed clusters cover it is the best answer
        // a recovery has; it is marked as a guess.
        if (!owner.hasGuess) {
            file.kind = owner.kind == ClusterOwner::kFree ? ClusterFile::kFree : ClusterFile::kLost;
            return file;
        }
        row = owner.guessRow;
        file.guessed = true;
        break;
    case ClusterOwner::kBad:
        file.kind = ClusterFile::kBad;
        return file;
    default:
        return file;
    }
    file.kind = ClusterFile::kFile;
    file.path = m_walk.GetPath(row);
    file.folder = m_walk.GetRow(row).IsDirectory();
    OffsetInRow(m_walk, row, cluster, file.offsetInFile);
    return file;
}
