#include <gtest/gtest.h>

#include "WindowDriver.h"

// The window tests run on the toolkit's offscreen platform unless told
// otherwise, so they need no display.
int main(int argc, char** argv)
{
    if (!windowdriver::Start(argc, argv))
        return 1;
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    windowdriver::Stop();
    return result;
}
