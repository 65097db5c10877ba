#pragma once

#include <string>

// The framework's entry point on a terminal, the counterpart of AfxWinMain:
// starts a session on the controlling terminal, runs the application object
// on the terminal window system to its end, and leaves the terminal as it
// found it. False, with `error` saying why in one line, when no session
// could be started; nothing of the terminal has changed then.
bool AfxTerminalMain(int& status, std::string& error);
