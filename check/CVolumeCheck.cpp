/*
 * Passes its calls on to the run that Start creates. Without a run, before Start or after a failed
 * one, it answers as a finished check with no findings, no walk and no memory held.
 */
#include "CVolumeCheck.h"

#include "CCheckRun.h"

// Defined here because unique_ptr needs the complete CCheckRun to delete it.
CVolumeCheck::CVolumeCheck() = default;
CVolumeCheck::~CVolumeCheck() = default;

bool CVolumeCheck::Start(CWalkSource& source, const VolumeFacts& facts)
{
    m_run = std::make_unique<CCheckRun>(source, facts);
    if (!m_run->Begin()) {
        m_run.reset();
        return false;
    }
    return true;
}

bool CVolumeCheck::Step()
{
    return m_run && m_run->Step();
}

void CVolumeCheck::Stop()
{
    if (m_run)
        m_run->Stop();
}

CheckProgress CVolumeCheck::GetProgress() const
{
    if (!m_run) {
        CheckProgress progress;
        progress.done = true;
        return progress;
    }
    return m_run->GetProgress();
}

const std::vector<CheckFinding>& CVolumeCheck::GetFindings() const
{
    return m_run ? m_run->GetFindings() : m_empty;
}

const CFileWalk* CVolumeCheck::GetWalk() const
{
    return m_run ? m_run->GetWalk() : nullptr;
}

std::size_t CVolumeCheck::GetMemoryBytes() const
{
    return m_run ? m_run->GetMemoryBytes() : 0;
}
