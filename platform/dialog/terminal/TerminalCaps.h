#pragma once

#include <string>

// The escape sequences a screen update needs, from the terminal's terminfo
// description. Strings a terminal lacks are empty; parameterised ones are
// kept unexpanded for tiparm.
struct TerminalCaps {
    std::string cursorAddress;    // cup: row, column
    std::string columnAddress;    // hpa: column
    std::string parmRightCursor;  // cuf: count
    std::string rowAddress;       // vpa: row
    std::string parmDownCursor;   // cud: count
    std::string cursorLeft;       // cub1
    std::string cursorDown;       // cud1: one row down, the column kept
    std::string clearScreen;      // clear
    std::string exitAttributes;   // sgr0
    std::string enterBold;
    std::string enterReverse;
    std::string enterUnderline;
    std::string enterDim;
    std::string setForeground;    // setaf
    std::string setBackground;    // setab
    int colours = 0;
    // am without xenl: writing the bottom-right cell would scroll the screen.
    bool autoRightMargin = false;
    bool eatNewlineGlitch = false;
    // The terminal's output turns a newline into carriage return and
    // newline (ONLCR): a cursorDown that is a plain newline would then also
    // go to the first column. Only a session that turned it off says false.
    bool newlineReturns = true;
};

// The capabilities of the terminal ncurses set up last (setupterm, newterm).
TerminalCaps ReadTerminalCaps();
