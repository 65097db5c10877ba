/*
 * Holds the one installed window system; exchanging it hands back the previous one undeleted.
 */
#include "WindowSystem.h"

namespace {
IWindowSystem* s_system = nullptr;
}

IWindowSystem* GetWindowSystem()
{
    return s_system;
}

IWindowSystem* ExchangeWindowSystem(IWindowSystem* system)
{
    IWindowSystem* previous = s_system;
    s_system = system;
    return previous;
}
