/*
 * Opens an image, probes it, and runs the file walk to its end in one call, keeping the facts and
 * totals for the getters.
 */
#include "WalkedImage.h"

#include "ProgramDevices.h"

bool CWalkedImage::Open(const std::string& image, std::uint32_t sectorSize, std::string& reason)
{
    DriveInfo drive;
    if (!ProbeImage(image, sectorSize, m_disk, drive, reason))
        return false;
    m_facts = m_disk.GetVolumeFacts();
    if (!m_facts.drive.valid) {
        reason = image + ": cannot be read";
        return false;
    }
    m_source = std::make_unique<CDiskWalkSource>(m_disk);
    m_walk = std::make_unique<CFileWalk>();
    if (!m_facts.layout.valid || !m_walk->Start(*m_source, m_facts.layout)) {
        reason = image + ": holds no FAT or exFAT volume";
        return false;
    }
    while (m_walk->Step()) {
    }
    const WalkProgress progress = m_walk->GetProgress();
    m_unreadable = progress.unreadableSectors;
    // A walk can reach its end and still have skipped unreadable sectors, so reaching it is not
    // enough.
    m_complete = progress.complete && progress.unreadableSectors == 0 && !progress.unreadableCut;
    return true;
}
