// The main of every test program: the platform started as the program
// starts it, fixed regional settings, so that results do not depend on the
// machine the tests run on, and a temporary directory of the program's own
// (tests/support/PrivateTempDir.h).
#include "platform/Locale.h"
#include "platform/Startup.h"
#include "tests/support/PrivateTempDir.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    StartPlatform();
    ::testing::InitGoogleTest(&argc, argv);
    SetLocaleSettings(TLocaleSettings{});
    TPrivateTempDir temp;
    return RUN_ALL_TESTS();
}
