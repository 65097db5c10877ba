#pragma once

#include "CommandLine.h"

// `morvane --domain-mapfile [--stage metadata|used] [--sector-size N] IMAGE
// --to FILE`: writes to FILE a mapfile in GNU ddrescue's format whose `+`
// blocks are the stage's bytes of IMAGE's volume and whose other bytes are
// `?`, positions on the drive, for `ddrescue -m FILE`. FILE is made, or
// replaced when it is a regular file; never a link, a device, the image or a
// file on the drive read. Gives the exit status: 0, 1 when the walk could
// not read all of the volume (the file is written with what it found), 2
// when IMAGE cannot be read, holds no FAT or exFAT volume, or FILE cannot be
// written, with the reason on standard error.
int RunDomainMapfileCommand(const CommandLine& commandLine);
