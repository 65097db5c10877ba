#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/text/CString.h"
#include "platform/dialog/WinTypes.h"

class CWnd;

// Runs the real program (its application object, InitInstance and the modal
// main dialog) over whatever device layer the test has installed, and hands
// the shown dialog to `script`, which drives it with the window driver.
// The dialog is cancelled after the script if it is still open. Returns what
// InitInstance returned. `imageFiles` are the files of the command line.
BOOL RunProgram(const std::function<void(CWnd& dialog)>& script, const std::vector<std::string>& imageFiles = {});

// What a control of the dialog shows, as UTF-8.
std::string Shown(CWnd& dialog, int id);
// The first row of the dump, or "" when it is empty.
std::string FirstDumpRow(CWnd& dialog);
// Row `index` of the dump.
std::string DumpRow(CWnd& dialog, int index);
// Presses a button, clicking it as a person would.
void Press(CWnd& dialog, int id);
// Types into a box, replacing what it held.
void Type(CWnd& dialog, int id, const char* text);

// The images the dialog tests run on, made once per test program with the
// system's tools and fixed volume ids; empty when the tools are missing.
struct TestImages {
    std::string floppy12;
    std::string card16;
    std::string card32;
    std::string japaneseNames;  // a FAT12 floppy with Japanese long names
};
const TestImages& Images();
