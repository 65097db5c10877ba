// CRecoverPlanner: a folder with everything below it, in bounded steps.
#include <algorithm>

#include "BoundedPath.h"
#include "CRecoverPlanner.h"

bool CRecoverPlanner::PlanTree(std::uint32_t top, bool deleted, std::vector<FilePlan>& plans)
{
    if (!BeginTree(top, deleted))
        return false;
    // At most a plan per row left: made once, never grown by doubling.
    plans.reserve(plans.size() + (m_walk.GetRowCount() - top));
    while (StepTree(plans)) {
    }
    return true;
}

namespace {

constexpr std::uint32_t kNoRow = static_cast<std::uint32_t>(-1);

}  // namespace

bool CRecoverPlanner::BeginTree(std::uint32_t top, bool deleted)
{
    m_tree = {};
    if (top >= m_walk.GetRowCount())
        return false;
    m_tree.active = true;
    m_tree.top = top;
    m_tree.deleted = deleted;
    m_tree.next = top;
    const auto count = static_cast<std::uint32_t>(m_walk.GetRowCount());
    m_tree.firstChild.assign(count, kNoRow);
    m_tree.nextSibling.assign(count, kNoRow);
    m_tree.toList = count;
    m_tree.planOf.assign(count, kNoParentPlan);
    return true;
}

bool CRecoverPlanner::StepTree(std::vector<FilePlan>& plans, std::size_t rows)
{
    if (!m_tree.active)
        return false;
    std::size_t budget = std::max<std::size_t>(rows, 1);
    // First the lists of children: parents come before their children, so
    // one pass from the last row up to the top makes each folder's list in
    // row order, in linear time.
    for (; budget > 0 && m_tree.toList > m_tree.top + 1; --budget) {
        const std::uint32_t r = --m_tree.toList;
        const std::uint32_t parent = m_walk.GetParent(r);
        if (parent >= r)
            continue;
        m_tree.nextSibling[r] = m_tree.firstChild[parent];
        m_tree.firstChild[parent] = r;
    }
    for (; budget > 0 && m_tree.active; --budget) {
        const std::uint32_t r = m_tree.next;
        ++m_tree.looked;
        const FileRow& row = m_walk.GetRow(r);
        // Below a row left out, nothing is looked at.
        const bool taken = r == m_tree.top || ((m_tree.deleted || !row.IsDeleted()) && (row.flags & kRowSystem) == 0);
        if (taken && r != 0)
            PlanTreeRow(r, plans);
        // On to the first child, else the next sibling of the row or of the
        // nearest folder above it that has one.
        std::uint32_t next = taken ? m_tree.firstChild[r] : kNoRow;
        for (std::uint32_t at = r; next == kNoRow && at != m_tree.top; at = m_walk.GetParent(at))
            next = m_tree.nextSibling[at];
        if (next == kNoRow)
            m_tree.active = false;
        m_tree.next = next;
    }
    return m_tree.active;
}

void CRecoverPlanner::PlanTreeRow(std::uint32_t index, std::vector<FilePlan>& plans)
{
    FilePlan plan;
    if (!PlanOneRow(index, plan, kBestCandidate, false))
        return;
    // Joined from the folder's plan, bounded: a tree N deep costs N
    // names however deep it goes. The top and the root's own rows start
    // from their walk path.
    const std::size_t parentPlan = index == m_tree.top ? kNoParentPlan : m_tree.planOf[m_walk.GetParent(index)];
    if (parentPlan == kNoParentPlan || parentPlan >= plans.size()) {
        WalkPath(index, plan);
        plan.target = plan.name;
    } else {
        const FilePlan& above = plans[parentPlan];
        plan.parent = parentPlan;
        plan.path = JoinBounded(above.path, above.pathElided, m_walk.GetName(index), plan.pathElided);
        bool targetElided = false;
        if (!above.target.empty())
            plan.target = JoinBounded(above.target, false, plan.name, targetElided);
        // Too deep to name whole: nothing kept, not even its capacity.
        if (targetElided)
            plan.target = std::string();
    }
    if (plan.directory)
        m_tree.planOf[index] = plans.size();
    plans.push_back(std::move(plan));
}

std::uint64_t CRecoverPlanner::GetTreeRowsLeft() const
{
    if (!m_tree.active)
        return 0;
    // Each row below the top is listed once and looked at at most once.
    const std::uint64_t below = m_walk.GetRowCount() - m_tree.top;
    const std::uint64_t toList = m_tree.toList > m_tree.top + 1 ? m_tree.toList - m_tree.top - 1 : 0;
    return toList + below - std::min(m_tree.looked, below);
}
