// CRecoverJob: where each file goes. A tree's plans name their folder's
// plan, and the destination steps down into a folder and back up as the
// plans go, so that a tree N deep costs N steps, never N paths of N names.
#include <algorithm>

#include "CRecoverJob.h"
#include "SafeNames.h"

namespace {

// " (2)" up to this: past it the file is given up rather than searched on.
constexpr unsigned kMostNumbers = 10000;

}  // namespace

bool CRecoverJob::EnsureFolders(const std::string& target, std::string& error)
{
    // Every folder above the target, from the top, made by stepping down
    // into each and back out: one step a name, however deep the target.
    // Those of the last target are there already.
    const std::size_t slash = target.rfind('/');
    if (slash == std::string::npos)
        return true;
    const std::string folders = target.substr(0, slash);
    if (folders == m_madeFolder)
        return true;
    std::size_t entered = 0;
    bool made = true;
    for (std::size_t at = 0; made && at <= folders.size();) {
        const std::size_t end = std::min(folders.find('/', at), folders.size());
        made = m_destination->EnterFolder(folders.substr(at, end - at), error);
        entered += made ? 1 : 0;
        at = end + 1;
    }
    for (; entered > 0; --entered)
        m_destination->LeaveFolder();
    if (made)
        m_madeFolder = folders;
    return made;
}

bool CRecoverJob::Entered(std::size_t plan) const
{
    const std::uint32_t level = m_levelOf[plan];
    return level != 0 && level <= m_entered.size() && m_entered[level - 1] == plan;
}

bool CRecoverJob::GoTo(std::size_t folder, std::string& error)
{
    // The folders from `folder` up to the nearest one entered.
    std::vector<std::size_t> below;
    std::size_t at = folder;
    while (at != kNoParentPlan && at < m_plans.size() && !Entered(at)) {
        below.push_back(at);
        at = m_plans[at].parent;
    }
    const std::size_t keep = at == kNoParentPlan || at >= m_plans.size() ? 0 : m_levelOf[at];
    while (m_entered.size() > keep) {
        m_destination->LeaveFolder();
        m_entered.pop_back();
    }
    for (auto it = below.rbegin(); it != below.rend(); ++it) {
        const std::size_t plan = *it;
        const SavedFile& saved = m_saved[plan];
        if (!saved.error.empty() || !m_plans[plan].directory) {
            error = "its folder " + saved.target + " could not be made";
            return false;
        }
        // A folder without a parent plan goes by its whole target, from the top.
        const bool linked = m_plans[plan].parent != kNoParentPlan;
        if (!linked && !EnsureFolders(saved.target, error))
            return false;
        if (!m_destination->EnterFolder(linked ? m_plans[plan].name : saved.target, error))
            return false;
        m_entered.push_back(plan);
        m_levelOf[plan] = static_cast<std::uint32_t>(m_entered.size());
    }
    return true;
}

bool CRecoverJob::OpenTarget(SavedFile& saved, const FilePlan& plan)
{
    std::string error;
    const bool linked = plan.parent != kNoParentPlan;
    // Linked, the names are relative to its folder, entered; else the whole
    // target from the top.
    std::string place = linked ? plan.name : saved.target;
    if (!GoTo(plan.parent, error) || (!linked && !EnsureFolders(saved.target, error))) {
        saved.error = error;
        return false;
    }
    if (saved.directory) {
        if (!GoTo(m_next - 1, error)) {
            saved.error = error;
            return false;
        }
        saved.complete = true;
        return false;
    }
    // Made at once in the common case; only a name that exists asks.
    if (m_destination->OpenFile(place, error))
        return true;
    if (!m_destination->Exists(place)) {
        saved.error = error;
        return false;
    }
    const auto answer = onConflict ? onConflict(saved.target) : IRecoverDestination::Conflict::kKeepBoth;
    if (answer == IRecoverDestination::Conflict::kSkip) {
        saved.skipped = true;
        return false;
    }
    if (answer == IRecoverDestination::Conflict::kReplace) {
        if (!m_destination->Remove(place, error)) {
            saved.error = error;
            return false;
        }
    } else {
        const std::size_t slash = place.rfind('/');
        const std::string folder = slash == std::string::npos ? "" : place.substr(0, slash + 1);
        const std::string name = place.substr(folder.size());
        unsigned number = 2;
        while (number < kMostNumbers && m_destination->Exists(folder + NumberedName(name, number)))
            ++number;
        place = folder + NumberedName(name, number);
        const std::size_t targetSlash = saved.target.rfind('/');
        saved.target = (targetSlash == std::string::npos ? std::string() : saved.target.substr(0, targetSlash + 1)) +
                       NumberedName(name, number);
    }
    if (!m_destination->OpenFile(place, error)) {
        saved.error = error;
        return false;
    }
    return true;
}
