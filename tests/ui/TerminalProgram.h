#pragma once

// The real program on the terminal back end, drawn into a grid of cells with
// no terminal: the one window system of a test program, keys fed to it, and
// the cells read back as the screen shows them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "CTestDeviceLayer.h"
#include "ImageTools.h"
#include "platform/dialog/ResourceModule.h"
#include "platform/dialog/WinTypes.h"
#include "platform/dialog/terminal/CTerminalWindowSystem.h"

class CKeldraDlg;

namespace terminalprogram {

TerminalEvent Key(int virtualKey, unsigned modifiers = 0);
// The window system, installed for the program on first use.
CTerminalWindowSystem& System();
// A key handled at once.
void Press(int virtualKey, unsigned modifiers = 0);
std::string Utf8(std::u32string_view text);
// The text of a window as it shows: the mnemonic's "&" left out.
std::string Shown(HWND window);
// The cells of a rectangle of the grid, row after row, each row's trailing
// blanks left out.
std::string Read(const CCellGrid& grid, CellRect rect);
// Leaves the grid in a file beside the tests, to look at while working.
void Dump(const std::string& name);

// A control of a dialog laid out, with the template item it came from.
struct Placed {
    const DialogItemTemplate* item;
    HWND window;
    CellRect drawn;  // with its focus mark
    bool frame;
};
std::vector<Placed> PlacedControls(HWND dialog, UINT templateId);
bool Inside(CellRect inner, CellRect rect);
// Every control inside the dialog's frame and the screen, none drawn over
// another (a group box draws only its border), and every text that the
// program does not change shown whole.
void ExpectUsableLayout(HWND dialog, UINT templateId, const std::string& name);

// A 64 MiB FAT16 card as drive 0; a test may add drives of its own, of
// which the program shows the highest-numbered.
class TerminalProgram : public ::testing::Test {
protected:
    void SetUp() override;

    // Runs the real program on the terminal back end in a terminal of
    // `columns` by `rows` and hands its main window to `script`.
    static void Run(int columns, int rows, const std::function<void(CKeldraDlg& dialog)>& script);

    imagetools::TempDir m_dir;
    CTestDeviceLayer m_devices;
};

}  // namespace terminalprogram
