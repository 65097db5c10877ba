/*
 * Holds a progress bar's state and passes each new position or range through Clamp.
 */
#include "CProgressModel.h"

#include <algorithm>

int CProgressModel::Clamp(int position) const
{
    // For a reversed range such as 100 to 0, both bounds become 100.
    return std::clamp(position, m_low, std::max(m_low, m_high));
}

LRESULT CProgressModel::SetRange(int low, int high)
{
    const LRESULT previous = static_cast<LRESULT>(MAKEWPARAM(static_cast<WORD>(m_low), static_cast<WORD>(m_high)));
    m_low = low;
    m_high = high;
    m_position = Clamp(m_position);
    return previous;
}

int CProgressModel::SetPosition(int position)
{
    const int previous = m_position;
    m_position = Clamp(position);
    return previous;
}
