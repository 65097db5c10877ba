#pragma once

#include "WinTypes.h"

// A progress bar's range and position as the program set them. The range may
// be empty or reversed; the position always stays between its ends.
class CProgressModel {
public:
    // PBM_SETRANGE32: the previous range packed as PBM_SETRANGE gives it
    // (each end cut to 16 bits); the position moves into the new range.
    LRESULT SetRange(int low, int high);
    // PBM_SETPOS: the previous position. Positions beyond the range stop at
    // its ends.
    int SetPosition(int position);

    int Low() const { return m_low; }
    int High() const { return m_high; }
    int Position() const { return m_position; }

private:
    int Clamp(int position) const;

    int m_low = 0;
    int m_high = 100;
    int m_position = 0;
};
