#pragma once

#include "CommandLine.h"

// `morvane --affected [--json] [--sector-size N] IMAGE MAPFILE`: the regions
// of the volume and the files and folders with bytes that MAPFILE does not
// mark finished (`+`), one a line: tab-separated
//     kind  name  metadata|data  live|deleted  bytes  runs
// with kind "region", "folder" or "file", name the region ("boot_region",
// "fat1"...) or the path from the root, bytes in decimal and runs as
// "pos+size:status" in hexadecimal, separated by spaces; or with --json one
// object a line with the keys image, kind, path (null for a region), region
// (null for a row), metadata, deleted, bytes and runs ([{pos, size,
// status}]). Positions are on the drive. Gives the exit status: 0 when
// nothing is hit, 1 when something is or the walk could not read all of the
// volume, 2 when MAPFILE is no mapfile (its line and fault on standard
// error), IMAGE cannot be read or holds no FAT or exFAT volume.
int RunAffectedCommand(const CommandLine& commandLine);
