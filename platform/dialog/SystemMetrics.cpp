/*
 * Answers size queries from constants; icon width and height share one value.
 */
#include "SystemMetrics.h"

namespace {
constexpr int kStandardIconSize = 32;
}

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXICON:
    case SM_CYICON: return kStandardIconSize;
    default: return 0;
    }
}
