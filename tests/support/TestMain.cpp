// The main of every test program: fixed regional settings, so that results
// do not depend on the machine the tests run on.
#include "platform/Locale.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    SetLocaleSettings(TLocaleSettings{});
    return RUN_ALL_TESTS();
}
