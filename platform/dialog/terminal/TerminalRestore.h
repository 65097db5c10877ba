#pragma once

#include <string>
#include <termios.h>

// Leaves the terminal as it was found on every way out of a session: a
// signal that ends the process (SIGINT, SIGTERM, SIGHUP when the SSH link
// drops, SIGQUIT), a crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT), an
// exit() that skipped Stop, and std::terminate.
// A signal handler can reach only process-wide state, and restoring from one
// may use only async-signal-safe calls: so the state lives here, once per
// process, and restoring is a write() of bytes worked out in advance plus
// tcsetattr(). After restoring, a signal goes on to the disposition it had
// before, so the process ends with the same status and a sanitiser or
// debugger still sees its crash.

// Takes over the handlers and remembers how to restore `fd`: `saved` are the
// terminal modes to put back, `restoreBytes` the sequences that undo what
// the session sent (attributes, cursor, keypad, mouse, alternate screen).
void ArmTerminalRestore(int fd, const termios& saved, const std::string& restoreBytes);
// Gives the handlers back; the normal Stop restores the terminal itself.
void DisarmTerminalRestore();
// Restores at once, if armed, and disarms; then writes out what standard
// error held meanwhile. Safe inside a signal handler.
void RestoreTerminalNow();
