#pragma once

#include "CommandLine.h"

// `morvane --export [--json] [--deleted] [--sector-size N] IMAGE --to DIR
// [PATH...]`: saves the PATHs of the volume found on IMAGE (as the window
// finds it), or every file of it, deleted ones too with --deleted, into DIR
// with their folders; `morvane --export IMAGE --range START LENGTH --to
// FILE` saves bytes of the drive. Reads only through the one device
// chokepoint; refuses a destination on the medium being read; writes with
// the rights of the user who started the program. Prints a line per file
// (path, way, size, unreadable bytes, SHA-256; JSON Lines with --json) and
// writes morvane-report.json and morvane-reads.mapfile beside what it
// saved. Gives 0, 1 when a file is incomplete or guessed, 2 when nothing
// could be saved, with the reason on standard error.
int RunExportCommand(const CommandLine& commandLine);
