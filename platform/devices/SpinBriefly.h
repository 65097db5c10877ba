#pragma once

#include <chrono>
#include <thread>

// Polls `done` for a few tens of microseconds, yielding between polls, and
// says whether it held: for a hand-off between two threads that usually
// takes less than the wake-up of a sleeping thread. Bounded, so that a
// wait that is long after all costs no more than this before it sleeps.
template <typename Condition>
bool SpinBriefly(Condition done)
{
    constexpr std::chrono::microseconds kSpin{50};
    const auto until = std::chrono::steady_clock::now() + kSpin;
    do {
        if (done())
            return true;
        std::this_thread::yield();
    } while (std::chrono::steady_clock::now() < until);
    return done();
}
