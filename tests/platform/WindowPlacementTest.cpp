// Where a window of its own opens beside its owner: right, else left, else
// where it hides least of the owner's dump; always inside the screen.
#include <gtest/gtest.h>

#include "platform/dialog/qt/WindowPlacement.h"

namespace {

struct PlaceCase {
    const char* name;
    QRect screen;
    QRect owner;
    QSize window;
    QRect dump;
    QPoint expected;
};

const PlaceCase kPlaces[] = {
    // Room on the right: beside the owner, top edges level.
    {"RightWhereThereIsRoom", {0, 0, 1920, 1080}, {100, 100, 500, 700}, {400, 300}, {110, 300, 480, 450}, {600, 100}},
    // Not on the right, but on the left.
    {"LeftWhenTheRightIsFull", {0, 0, 1920, 1080}, {1400, 100, 500, 700}, {400, 300}, {1410, 300, 480, 450}, {1000, 100}},
    // Beside, but pulled up so that its bottom stays on the screen.
    {"KeptAboveTheScreensBottom", {0, 0, 1920, 1080}, {100, 900, 500, 700}, {400, 300}, {110, 950, 480, 100}, {600, 780}},
    // A screen of another monitor's coordinates.
    {"OnASecondScreen", {1920, 0, 1280, 1024}, {2000, 50, 500, 700}, {400, 300}, {2010, 200, 480, 450}, {2500, 50}},
    // No room either side: the corner that covers least of the dump, which
    // fills the owner's lower part: the top right.
    {"OverTheOwnerWhereItHidesLeastOfTheDump", {0, 0, 800, 600}, {0, 0, 700, 600}, {400, 200}, {10, 250, 680, 340},
     {400, 0}},
    // The dump along the top: the bottom is better.
    {"BelowADumpAtTheTop", {0, 0, 800, 600}, {0, 0, 700, 600}, {400, 200}, {10, 10, 680, 300}, {400, 400}},
    // Larger than the screen: its top left stays on it.
    {"LargerThanTheScreen", {0, 0, 800, 600}, {0, 0, 700, 600}, {900, 700}, {10, 250, 680, 340}, {0, 0}},
};

class PlaceBeside : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceBeside, OpensWhereThePageStaysInView)
{
    const PlaceCase& c = GetParam();
    const QPoint at = PlaceBesideOwner(c.owner, c.window, c.screen, c.dump);
    EXPECT_EQ(at, c.expected) << "(" << at.x() << ", " << at.y() << ")";
    const QRect placed(at, c.window);
    if (c.window.width() <= c.screen.width() && c.window.height() <= c.screen.height()) {
        EXPECT_TRUE(c.screen.contains(placed));
    }
}

INSTANTIATE_TEST_SUITE_P(CompanionWindow, PlaceBeside, ::testing::ValuesIn(kPlaces),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
