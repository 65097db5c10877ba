#pragma once

#include "CDC.h"

class CWnd;

// Painting of a window in answer to WM_PAINT: begins on construction and ends
// on destruction. Outside the window system's painting of the window it gives
// no surface, and drawing through it does nothing.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* window);
    ~CPaintDC() override;
};
