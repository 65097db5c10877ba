#pragma once

// Lines written to standard error while a session draws the terminal would
// land in the middle of its screen, where the screen writer does not know of
// them, and be gone with the alternate screen. So while the session runs,
// standard error, when it is that terminal, goes to a file of its own; the
// lines reach the terminal once it is restored, whichever way the session
// ends (the terminal restore releases them on signals, crashes and exits),
// with their control characters shown as every other message's are.

// Starts holding when standard error is a terminal; false when it is not or
// cannot be held (the lines then go where they went before).
bool HoldErrorOutput();
// Gives standard error back and writes what was held to it; nothing when
// nothing is held. Safe inside a signal handler.
void ReleaseHeldErrorOutput();
