// The program icon of the minimised window, centred in the client area, the
// icon shown while it is dragged, and the window at the desktop's scale.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "CTestDeviceLayer.h"
#include "ProgramRun.h"
#include "platform/dialog/testing/CDrawingRecorder.h"
#include "platform/dialog/CWinApp.h"
#include "platform/dialog/CWnd.h"
#include "platform/dialog/testing/WindowDriver.h"
#include "ui/ResourceIds.h"

namespace wd = windowdriver;

namespace {

using Kind = CDrawingRecorder::Kind;

class MinimisedIcon : public ::testing::Test {
protected:
    CTestDeviceLayer m_devices;
};

struct CentringCase {
    int width, height;  // client area in pixels
    int x, y;           // where the 32 x 32 icon goes
};

// x = (width - 32 + 1) / 2, truncated toward zero: below 31 pixels the
// icon starts left of the client area, and -29 / 2 is -14, not -15.
constexpr CentringCase kCentring[] = {
    {1, 2, -15, -14},
    {20, 11, -5, -10},
    {30, 29, 0, -1},
    {31, 32, 0, 0},
    {32, 33, 0, 1},
    {33, 34, 1, 1},
    {100, 61, 34, 15},
};

void PrintTo(const CentringCase& c, std::ostream* out)
{
    *out << c.width << " x " << c.height << " -> " << c.x << ", " << c.y;
}

class Centring : public MinimisedIcon, public ::testing::WithParamInterface<CentringCase> {};

TEST_P(Centring, ErasesTheIconBackgroundThenDrawsTheProgramIconCentred)
{
    const CentringCase& c = GetParam();
    RunProgram([&](CWnd& main) {
        main.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
        ASSERT_TRUE(main.IsIconic());
        wd::SetClientSize(main, c.width, c.height);
        CDrawingRecorder drawing;
        wd::PaintAndReadPixel(main, 0, 0);
        ASSERT_EQ(drawing.GetRecords().size(), 2U);
        const CDrawingRecorder::Record& erase = drawing.GetRecords()[0];
        const CDrawingRecorder::Record& icon = drawing.GetRecords()[1];
        EXPECT_EQ(erase.kind, Kind::EraseBackground);
        EXPECT_EQ(erase.window, main.GetSafeHwnd());
        EXPECT_EQ(icon.kind, Kind::Icon);
        EXPECT_EQ(icon.window, main.GetSafeHwnd());
        EXPECT_EQ(icon.icon, main.GetIcon(TRUE));
        EXPECT_NE(icon.icon, nullptr);
        EXPECT_EQ(icon.x, c.x);
        EXPECT_EQ(icon.y, c.y);
    });
}

INSTANTIATE_TEST_SUITE_P(ClientSizes, Centring, ::testing::ValuesIn(kCentring), [](const auto& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
});

TEST_F(MinimisedIcon, TheIconIsDrawnOverTheErasedBackground)
{
    RunProgram([](CWnd& main) {
        main.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
        wd::SetClientSize(main, 100, 61);
        // The icon covers 34..65 by 15..46; its middle is the yellow card.
        const std::uint32_t background = wd::PaintAndReadPixel(main, 2, 2);
        const std::uint32_t middle = wd::PaintAndReadPixel(main, 34 + 16, 15 + 16);
        EXPECT_NE(middle, background);
        EXPECT_EQ(wd::PaintAndReadPixel(main, 98, 59), background);
        EXPECT_EQ(wd::PaintAndReadPixel(main, 20, 30), background);
    });
}

TEST_F(MinimisedIcon, AnOpenWindowPaintsOnlyItsControls)
{
    RunProgram([](CWnd& main) {
        ASSERT_FALSE(main.IsIconic());
        CDrawingRecorder drawing;
        wd::PaintAndReadPixel(main, 0, 0);
        EXPECT_TRUE(drawing.GetRecords().empty());
    });
}

TEST_F(MinimisedIcon, DraggingShowsTheProgramIcon)
{
    RunProgram([](CWnd& main) {
        const LRESULT icon = main.SendMessage(WM_QUERYDRAGICON);
        EXPECT_NE(icon, 0);
        EXPECT_EQ(icon, reinterpret_cast<LRESULT>(main.GetIcon(TRUE)));
        EXPECT_EQ(icon, reinterpret_cast<LRESULT>(AfxGetApp()->LoadIcon(IDR_MAINFRAME)));
    });
}

// Registered once more with QT_SCALE_FACTOR=2: the window keeps its size in
// logical pixels, and its picture has the factor's more device pixels.
TEST_F(MinimisedIcon, WindowScalesWithTheDesktop)
{
    const char* factorText = std::getenv("QT_SCALE_FACTOR");
    const double factor = factorText != nullptr ? std::atof(factorText) : 1.0;
    RunProgram([&](CWnd& main) {
        RECT client;
        main.GetClientRect(&client);
        const wd::DevicePixels pixels = wd::DevicePixelsOf(main);
        EXPECT_DOUBLE_EQ(pixels.ratio, factor);
        EXPECT_EQ(pixels.width, std::lround(client.right * factor));
        EXPECT_EQ(pixels.height, std::lround(client.bottom * factor));
        // The logical size comes from the dialog units alone: 323 x 404
        // units of IPAPGothic at 11 pixels (7 by 12), whatever the factor.
        EXPECT_EQ(client.right, (323 * 7 + 2) / 4) << "scale " << factor;
        EXPECT_EQ(client.bottom, (404 * 12 + 4) / 8) << "scale " << factor;
        std::printf("client %d x %d, picture %d x %d at ratio %g\n", static_cast<int>(client.right),
                    static_cast<int>(client.bottom), pixels.width, pixels.height, pixels.ratio);
    });
}

}  // namespace
