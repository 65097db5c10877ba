#pragma once

#include "CommandLine.h"

// `morvane --inspect [--json] [--sector-size N] IMAGE ADDRESS`: the rows the
// structure window shows for the sector that holds the hexadecimal byte
// ADDRESS of IMAGE, on the volume found there as the window finds it, one
// field a line: tab-separated, or one JSON object a line with --json. Needs
// no display. Gives the exit status: 0, or 2 when IMAGE cannot be read or
// ADDRESS does not lie in it, with the reason on standard error.
int RunInspectCommand(const CommandLine& commandLine);
