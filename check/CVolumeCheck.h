#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "CheckFinding.h"
#include "CheckProgress.h"
#include "disk/VolumeFacts.h"

class CFileWalk;
class CWalkSource;
class CCheckRun;

// Checks one FAT12, FAT16, FAT32 or exFAT volume over a sector source, in
// bounded steps as the file walk runs, so a window can show progress and
// stop. Every sector is read at most once whatever the number of checks:
// the boot region, the FATs and the bitmap are read once into memory and the
// folders through the one walk.
class CVolumeCheck {
public:
    CVolumeCheck();
    ~CVolumeCheck();
    CVolumeCheck(const CVolumeCheck&) = delete;
    CVolumeCheck& operator=(const CVolumeCheck&) = delete;

    // `facts` as the volume object gives them (its layout valid); the source
    // must outlive the check. False, and nothing to step, when the layout is
    // not a volume.
    bool Start(CWalkSource& source, const VolumeFacts& facts);
    // One bounded piece of work (about 64 KiB of reads); false when done.
    bool Step();
    void Stop();

    CheckProgress GetProgress() const;
    // Sorted by address (then kind) once done; no finding twice.
    const std::vector<CheckFinding>& GetFindings() const;
    // The walk run inside, for the paths of the files; null before Start.
    const CFileWalk* GetWalk() const;
    // The bytes the check holds: the sectors kept, the walk's rows and map.
    std::size_t GetMemoryBytes() const;

private:
    std::unique_ptr<CCheckRun> m_run;
    std::vector<CheckFinding> m_empty;
};
