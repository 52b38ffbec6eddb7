#include "platform/Cp1251.h"

#include <gtest/gtest.h>

TEST(Cp1251, RoundTripsCyrillicAndAscii) {
    const std::string utf8 = "м34-37_а-б-3 Ёё Номенклатура";
    const std::string cp = Utf8ToCp1251(utf8);
    EXPECT_EQ(cp.size(), 28u);  // one byte per character
    EXPECT_EQ(static_cast<unsigned char>(cp[0]), 0xEC);  // м
    EXPECT_EQ(Cp1251ToUtf8(cp), utf8);
}

TEST(Cp1251, CharacterWithoutCodeBecomesQuestionMark) {
    EXPECT_EQ(Utf8ToCp1251("a\xE2\x88\x9E" "b"), "a?b");  // infinity sign
    EXPECT_EQ(Utf8ToCp1251("\xF0\x9F\x98\x80"), "?");    // emoji: one mark, not four
}

TEST(Cp1251, CaseFoldingCoversCyrillic) {
    EXPECT_EQ(Cp1251ToUtf8(Cp1251UpperString(Utf8ToCp1251("абв ёabc"))), "АБВ ЁABC");
    EXPECT_EQ(Cp1251ToUtf8(Cp1251LowerString(Utf8ToCp1251("АБВ ЁABC"))), "абв ёabc");
    EXPECT_TRUE(SameTextCI("Параметры", "пАРАМЕТРЫ"));
    EXPECT_FALSE(SameTextCI("Params", "Param"));
}
