#include "WindowSystemChoice.h"

#include <cstdlib>
#include <unistd.h>

namespace {

bool IsSet(const char* value)
{
    return value != nullptr && *value != '\0';
}

}  // namespace

WindowSystemChoice ChooseWindowSystem(const WindowSystemSurroundings& surroundings)
{
    if (surroundings.terminalOption)
        return WindowSystemChoice::Terminal;
    // A toolkit platform named outright (offscreen, eglfs or linuxfb on a
    // board with a screen but no display server) is a display too.
    if (IsSet(surroundings.display) || IsSet(surroundings.waylandDisplay) || IsSet(surroundings.toolkitPlatform))
        return WindowSystemChoice::Desktop;
    return surroundings.onTerminal ? WindowSystemChoice::Terminal : WindowSystemChoice::Neither;
}

WindowSystemSurroundings ProcessSurroundings(bool terminalOption)
{
    WindowSystemSurroundings surroundings;
    surroundings.terminalOption = terminalOption;
    surroundings.display = std::getenv("DISPLAY");
    surroundings.waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    surroundings.toolkitPlatform = std::getenv("QT_QPA_PLATFORM");
    surroundings.onTerminal = isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0;
    return surroundings;
}
