#pragma once

#include <vector>

#include "CKeyDecoder.h"

// Teaches the current ncurses screen the keys with modifiers that the dialogs
// use (Ctrl+arrows, Alt+Down, Shift+Home...), from the terminal's description
// where it names them and as xterm sends them where it does not, and returns
// the key codes they read as. Call after keypad() is on.
std::vector<ExtendedKey> DefineModifiedKeys();
