// Where the window goes: the desktop, the terminal, or nowhere, from the
// command line and the environment.
#include <gtest/gtest.h>

#include <string>

#include "app/WindowSystemChoice.h"

namespace {

using Choice = WindowSystemChoice;

// One row of the table below. In the three text fields nullptr stands for a variable that is not
// set and "" for one set to nothing; the rows expect the same answer for both.
struct ChoiceCase {
    const char* name;
    bool terminalOption;
    const char* display;
    const char* waylandDisplay;
    const char* toolkitPlatform;
    bool onTerminal;
    Choice choice;
};

// The rows fix an order of precedence: the option first, then a display or a named toolkit
// platform, then the terminal, else Neither. So "linuxfb" with no display gives Desktop even on a
// terminal.
constexpr ChoiceCase kChoiceCases[] = {
    {"X11", false, ":0", nullptr, nullptr, true, Choice::Desktop},
    {"Wayland", false, nullptr, "wayland-0", nullptr, false, Choice::Desktop},
    {"OptionBeatsADisplay", true, ":0", "wayland-0", nullptr, false, Choice::Terminal},
    {"OptionWithoutATerminalStillTries", true, nullptr, nullptr, nullptr, false, Choice::Terminal},
    {"SshSessionWithoutDisplay", false, nullptr, nullptr, nullptr, true, Choice::Terminal},
    {"EmptyDisplayIsNone", false, "", "", nullptr, true, Choice::Terminal},
    {"ToolkitPlatformNamedOutright", false, nullptr, nullptr, "linuxfb", true, Choice::Desktop},
    {"EmptyToolkitPlatformIsNone", false, nullptr, nullptr, "", true, Choice::Terminal},
    {"NoDisplayNoTerminal", false, nullptr, nullptr, nullptr, false, Choice::Neither},
};

class ChooseWindowSystemTable : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ChooseWindowSystemTable, FromOptionAndEnvironment)
{
    const ChoiceCase& c = GetParam();
    WindowSystemSurroundings surroundings;
    surroundings.terminalOption = c.terminalOption;
    surroundings.display = c.display;
    surroundings.waylandDisplay = c.waylandDisplay;
    surroundings.toolkitPlatform = c.toolkitPlatform;
    surroundings.onTerminal = c.onTerminal;
    EXPECT_EQ(ChooseWindowSystem(surroundings), c.choice);
}

// The name field becomes the test's suffix, so names must be unique and hold only characters that
// gtest accepts in a test name.
INSTANTIATE_TEST_SUITE_P(Cases, ChooseWindowSystemTable, testing::ValuesIn(kChoiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
