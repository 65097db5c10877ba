/*
 * Swaps itself in as current window system, then restores its predecessor.
 */
#include "ForwardingWindowSystem.h"

ForwardingWindowSystem::ForwardingWindowSystem() : m_next(ExchangeWindowSystem(this)) {}

ForwardingWindowSystem::~ForwardingWindowSystem()
{
    ExchangeWindowSystem(m_next);
}
