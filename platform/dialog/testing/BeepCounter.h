#pragma once

#include "ForwardingWindowSystem.h"

// Counts the desktop's alert sounds instead of sounding them, for as long as
// it lives: the way a test hears that a key had nothing to do.
class BeepCounter final : public ForwardingWindowSystem {
public:
    void Beep() override { ++m_beeps; }
    int Count() const { return m_beeps; }

private:
    int m_beeps = 0;
};
