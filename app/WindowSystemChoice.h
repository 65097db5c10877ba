#pragma once

// Where the window is shown: on the desktop through the toolkit, or in the
// terminal the program was started from. Decided before either starts, from
// the command line and the environment only, so that a wrong guess can be
// told on stderr instead of the toolkit aborting without a display.
enum class WindowSystemChoice { Desktop, Terminal, Neither };

struct WindowSystemSurroundings {
    bool terminalOption = false;  // --terminal
    // The environment's DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM; null
    // when unset.
    const char* display = nullptr;
    const char* waylandDisplay = nullptr;
    const char* toolkitPlatform = nullptr;
    // Standard input and output are both terminals.
    bool onTerminal = false;
};

WindowSystemChoice ChooseWindowSystem(const WindowSystemSurroundings& surroundings);
// The same for this process.
WindowSystemSurroundings ProcessSurroundings(bool terminalOption);

// What the program writes on stderr when it has nowhere to show its window.
inline constexpr const char* kNowhereToShow =
    "morvane: no display (DISPLAY, WAYLAND_DISPLAY) and no terminal to show the window in";
