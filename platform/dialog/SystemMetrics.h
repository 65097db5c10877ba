#pragma once

#include "WinTypes.h"

// Sizes the platform fixes, in logical pixels (the toolkit scales them with
// the desktop's scale factor): SM_CXICON and SM_CYICON, the standard icon,
// are 32. Any other index gives 0.
int GetSystemMetrics(int index);
