#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/text/CString.h"
#include "platform/dialog/WinTypes.h"
#include "SkipOrFail.h"
#include "TestImages.h"

class CWnd;

// Runs the real program (its application object, InitInstance and the modal
// main dialog) over whatever device layer the test has installed, and hands
// the shown dialog to `script`, which drives it with the window driver.
// The dialog is cancelled after the script if it is still open. Returns what
// InitInstance returned. `imageFiles` are the files of the command line;
// `startup`, when given, the start-up budget and the grace of a late call in
// place of the program's own.
struct StartupTiming {
    std::chrono::milliseconds budget;
    std::chrono::milliseconds grace;
};
BOOL RunProgram(const std::function<void(CWnd& dialog)>& script, const std::vector<std::string>& imageFiles = {},
                std::optional<StartupTiming> startup = std::nullopt);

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

// In a test's SetUp: fails the test when a recipe failed, and skips it (or
// fails it, when the run requires every fixture) when a tool is missing.
#define REQUIRE_TEST_IMAGES()                                                   \
    do {                                                                        \
        if (!Images().failure.empty())                                          \
            GTEST_FAIL() << "a test image recipe failed: " << Images().failure; \
        if (!Images().missing.empty())                                          \
            SKIP_OR_FAIL() << Images().missing;                                 \
    } while (false)
