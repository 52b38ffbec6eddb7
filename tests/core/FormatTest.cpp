#include "core/Format.h"
#include "core/Exception.h"
#include "platform/Locale.h"

#include <gtest/gtest.h>

TEST(Format, Basic) {
    SetLocaleSettings({});
    EXPECT_EQ(Format("%s: %d", {"a", 5}), "a: 5");
}
