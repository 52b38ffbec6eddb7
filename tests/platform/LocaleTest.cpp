/*
 * Checks that durations follow the long time format set by SetLocaleSettings, hours past a day
 * included, and that a date pattern gives ten characters.
 */
#include "platform/Locale.h"

#include <gtest/gtest.h>

using namespace std::chrono;

TEST(Locale, DurationsAndPatterns) {
    TLocaleSettings s;
    s.LongTimeFormat = "H:mm:ss";
    SetLocaleSettings(s);
    EXPECT_EQ(FormatLongTimeSpan(seconds(3 * 3600 + 4 * 60 + 5)), "3:04:05");
    EXPECT_EQ(FormatLongTimeSpan(seconds(26 * 3600 + 7)), "26:00:07");  // no wrap after a day
    s.LongTimeFormat = "hh:nn:ss";
    SetLocaleSettings(s);
    EXPECT_EQ(FormatLongTimeSpan(seconds(65)), "00:01:05");
    EXPECT_EQ(FormatDateTimePattern("dd.mm.yyyy", system_clock::from_time_t(0) + hours(36)).size(), 10u);
    // Settings are shared by every later test, so the defaults are put back.
    SetLocaleSettings(TLocaleSettings{});
}
