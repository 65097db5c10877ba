/*
 * Keeps the steps in one list with an index for where the history stands: Record writes at that
 * index or past it, Back and Forward only move it. Either move also ends a run of paging, so the
 * next page adds a step.
 */
#include "CPageHistory.h"

#include <utility>

void CPageHistory::Record(const PageStep& step, bool paging)
{
    const bool paged = std::exchange(m_paging, paging);
    if (!m_steps.empty() && m_steps[m_at].SamePlace(step))
        return;
    // A run of pages moves its own step along.
    if (paging && paged && !m_steps.empty()) {
        m_steps[m_at] = step;
        return;
    }
    if (!m_steps.empty())
        m_steps.resize(m_at + 1);
    m_steps.push_back(step);
    if (m_steps.size() > kMostSteps)
        m_steps.erase(m_steps.begin());
    // Taken from the size after the trim, since erasing the oldest step shifts the others down by
    // one.
    m_at = m_steps.size() - 1;
}

bool CPageHistory::Back(PageStep& step)
{
    m_paging = false;
    if (m_steps.empty() || m_at == 0)
        return false;
    step = m_steps[--m_at];
    return true;
}

bool CPageHistory::Forward(PageStep& step)
{
    m_paging = false;
    if (m_steps.empty() || m_at + 1 >= m_steps.size())
        return false;
    step = m_steps[++m_at];
    return true;
}
