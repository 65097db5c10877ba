/*
 * Looks up terminfo capabilities by name and gathers them in one record, turning terminfo's
 * different answers for an absent capability into an empty string, zero or false.
 */
#include "TerminalCaps.h"

#include <algorithm>

#include <curses.h>

namespace {

std::string StringCap(const char* name)
{
    // tigetstr wants a writable name in older ncurses headers.
    const char* value = tigetstr(const_cast<char*>(name));
    // Null means the terminal lacks the capability, −1 that the name is no string capability;
    // building a std::string from either is undefined.
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) {
        return {};
    }
    return value;
}

}  // namespace

TerminalCaps ReadTerminalCaps()
{
    TerminalCaps caps;
    caps.cursorAddress = StringCap("cup");
    caps.columnAddress = StringCap("hpa");
    caps.parmRightCursor = StringCap("cuf");
    caps.rowAddress = StringCap("vpa");
    caps.parmDownCursor = StringCap("cud");
    caps.cursorLeft = StringCap("cub1");
    caps.cursorDown = StringCap("cud1");
    caps.clearScreen = StringCap("clear");
    caps.exitAttributes = StringCap("sgr0");
    caps.enterBold = StringCap("bold");
    caps.enterReverse = StringCap("rev");
    caps.enterUnderline = StringCap("smul");
    caps.enterDim = StringCap("dim");
    caps.setForeground = StringCap("setaf");
    caps.setBackground = StringCap("setab");
    // tigetnum answers with a negative number where there is no count, which becomes 0 colours
    // here.
    caps.colours = std::max(0, tigetnum(const_cast<char*>("colors")));
    caps.autoRightMargin = tigetflag(const_cast<char*>("am")) > 0;
    caps.eatNewlineGlitch = tigetflag(const_cast<char*>("xenl")) > 0;
    return caps;
}
