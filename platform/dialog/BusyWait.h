#pragma once

// The framework's wait for a device call, like the window system's modal
// loops: while a call runs on the device worker, every window keeps painting
// and answering the desktop (exposure, the window manager's pings, the
// accessibility bus); after a moment the busy cursor shows. User input that
// arrives meanwhile (keys, mouse, wheel, shortcuts, drops) is held back and
// handled in order once the call has returned, as if it had been quick, so
// no command ever runs inside another. Closing the window (close box, Esc,
// the window manager) hides every window at once and gives up the call; the
// close is then handled like any held input, and the program ends.
//
// Installs the wait on the running application, once.
void InstallBusyWait();
