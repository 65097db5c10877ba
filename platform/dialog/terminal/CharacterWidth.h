#pragma once

// How many terminal cells a character takes, by a table of our own rather
// than the C library's wcwidth, so that the layout does not depend on the
// locale the program was started in. Wide are the East Asian Wide and
// Fullwidth characters (CJK ideographs, kana, Hangul, fullwidth forms and
// the like); halfwidth katakana take one cell, as on every terminal.

// 2 for a wide character, 1 for every other character that can be drawn.
int CharacterWidth(char32_t ch);

// False for what must never reach a terminal as itself: control characters
// (a disk's file name could otherwise send escape sequences), characters
// that take no cell of their own (combining marks, zero-width and bidi
// controls, variation selectors), surrogates and values beyond Unicode.
bool IsDrawable(char32_t ch);
