#pragma once

#include <gtest/gtest.h>

#include "RealDevices.h"

// Ends the test for a fixture that cannot be set up: a skip with the reason
// streamed after it, or, when the run requires real devices, a failure with
// it. Used as GTEST_SKIP() is: `SKIP_OR_FAIL() << reason;`.
#define SKIP_OR_FAIL()                                                                                             \
    return ::testing::internal::AssertHelper(::realdevices::Required() ? ::testing::TestPartResult::kFatalFailure \
                                                                        : ::testing::TestPartResult::kSkip,        \
                                             __FILE__, __LINE__,                                                   \
                                             ::realdevices::Required()                                             \
                                                 ? "this run requires every fixture (MORVANE_REQUIRE_REAL_DEVICES)" \
                                                 : "") = ::testing::Message()
