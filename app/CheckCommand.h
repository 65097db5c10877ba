#pragma once

#include "CommandLine.h"

// `morvane --check [--json] [--sector-size N] IMAGE...`: every fault of the
// volume the main window would show for each IMAGE, one finding a line:
// severity, hexadecimal address, kind, path and text, tab-separated; or one
// JSON object a line with --json. Opens each image read-only and needs no
// display. Gives the exit status: 0 when nothing above information was
// found, 1 for warnings or errors, 2 when an image cannot be read or holds
// no FAT or exFAT volume, with the reason on standard error.
int RunCheckCommand(const CommandLine& commandLine);
