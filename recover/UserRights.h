#pragma once

#include <memory>
#include <string>
#include <sys/types.h>

#include "RecoverDestination.h"

// Who started the program, when it runs as root on someone's behalf: sudo
// leaves SUDO_UID and SUDO_GID, pkexec PKEXEC_UID. `valid` false when the
// program runs as itself (not root, or root started by root).
struct StartingUser {
    bool valid = false;
    uid_t uid = 0;
    gid_t gid = 0;
    std::string name;  // for initgroups; empty when the user database lacks the uid
};
StartingUser FindStartingUser();

// A destination folder written with the rights of the user who started the
// program: when running as root for another user, a writer child process
// drops to that user (setgroups/initgroups, setgid, setuid, each checked,
// and checked again that root cannot be regained) before it opens anything,
// and is fed over a socket pair; otherwise the folder is written directly.
// The files then belong to that user, and go only where that user may write.
// With `make`, a folder that does not exist is made, as that user, below a
// parent that does. Null with `error` when the folder cannot be opened as
// that user.
std::unique_ptr<IRecoverDestination> OpenUserDestination(const std::string& folder, bool make, std::string& error);
