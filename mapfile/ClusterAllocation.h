#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "ClusterState.h"
#include "files/CVolumeReader.h"
#include "files/FileRow.h"
#include "files/VolumeGeometry.h"

// What FAT1 (and on exFAT the allocation bitmap) say of every cluster, for
// the picture: `states[i]`, cluster i + 2, becomes kFree, kFatBad, kUnknown
// where the entry could not be read, or kLost for any other entry: in use,
// and lost unless a file's run is laid over it afterwards. On exFAT a free
// entry is decided by the bitmap, whose clusters are `bitmapRuns` (none: the
// FAT alone decides), as the file walk decides a cluster's owner.
//
// The FAT is read in large blocks and decoded in one pass: the picture of a
// card of four million clusters is drawn right after its walk, and a lookup
// per cluster would cost more than the whole drawing.
void ReadClusterAllocation(CVolumeReader& reader, const VolumeGeometry& geometry,
                           std::span<const ClusterRun> bitmapRuns, std::vector<ClusterState>& states);
