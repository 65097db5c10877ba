#pragma once

#include <chrono>

#include "platform/text/CString.h"

// Opens a file with the desktop user's default viewer for its type, as the
// shell's "open" does: the result is above 32 when the viewer was started,
// 2 when the file does not exist, and another value of 32 or less when no
// viewer could open it.
//
// The viewer is `xdg-open` from PATH, started without a shell with the path as
// its one argument. When this process runs with administrator rights on
// behalf of a desktop user (sudo or pkexec), the viewer runs as that user:
// a web browser must never run as root.
//
// A launcher that hands the file to a running desktop returns at once; one
// that runs the viewer in the foreground is taken as started once
// `launchWait` has passed without it failing.
inline constexpr std::chrono::milliseconds kShellOpenLaunchWait{2000};
int ShellOpenFile(const CString& path, std::chrono::milliseconds launchWait = kShellOpenLaunchWait);

inline constexpr int kShellOpenStarted = 33;
inline constexpr int kShellOpenFileNotFound = 2;
inline constexpr int kShellOpenNoAssociation = 31;

// The folder of the running executable, from /proc/self/exe, without a
// closing slash; any length.
CString ExecutableDirectory();
