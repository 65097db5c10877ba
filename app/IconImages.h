#pragma once

#include "platform/dialog/ResourceModule.h"

// The program icon at 16, 32, 48 and 64 pixels, rendered from icons/morvane.svg
// and compiled in from the PNG files beside it.
extern const IconImage kProgramIconImages[4];
