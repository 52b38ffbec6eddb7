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

// Masks, ini names and the nomenclature filter all fold case through these
// tables: every letter of the code page (Russian, Ukrainian, Belarusian,
// Serbian and Macedonian, Latin), both ways, and nothing else ("µ", whose
// capital the code page lacks, stays).
TEST(Cp1251, CaseFoldingCoversTheWholeAlphabetBothWays) {
    const std::string upper =
        "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯЎІЄЇҐЂЃЉЊЌЋЏЈЅABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const std::string lower =
        "абвгдеёжзийклмнопрстуфхцчшщъыьэюяўієїґђѓљњќћџјѕabcdefghijklmnopqrstuvwxyz";
    EXPECT_EQ(Cp1251ToUtf8(Cp1251UpperString(Utf8ToCp1251(lower))), upper);
    EXPECT_EQ(Cp1251ToUtf8(Cp1251LowerString(Utf8ToCp1251(upper))), lower);
    EXPECT_EQ(Cp1251ToUtf8(Cp1251UpperString(Utf8ToCp1251(upper))), upper);
    EXPECT_EQ(Cp1251ToUtf8(Cp1251LowerString(Utf8ToCp1251(lower))), lower);
    EXPECT_TRUE(SameTextCI(upper, lower));
    EXPECT_TRUE(SameTextCI("Параметры", "пАРАМЕТРЫ"));
    EXPECT_TRUE(SameTextCI("Љубљана-Џ", "љУБЉАНА-џ"));
    EXPECT_FALSE(SameTextCI("Params", "Param"));
    EXPECT_FALSE(SameTextCI("Я", "ю"));
    EXPECT_FALSE(SameTextCI("Ђ", "Ћ"));

    // Every other byte stays as it is.
    const std::string letters = Utf8ToCp1251(upper + lower);
    ASSERT_EQ(letters.size(), 2 * (33 + 14 + 26u));
    for (int code = 0; code < 256; ++code) {
        const char c = static_cast<char>(code);
        if (letters.find(c) != std::string::npos) continue;
        EXPECT_EQ(Cp1251Upper(c), c) << "code " << code;
        EXPECT_EQ(Cp1251Lower(c), c) << "code " << code;
    }
}

// A character Windows-1251 lacks becomes "?" in the code page, but a
// case-insensitive comparison never takes it for "?" or for another such
// character: it equals itself alone.
TEST(Cp1251, CharactersTheCodePageLacksMatchOnlyThemselves) {
    EXPECT_FALSE(SameTextCI("Ν-37", "Α-37"));  // Greek capitals Nu and Alpha
    EXPECT_FALSE(SameTextCI("Ν-37", "?-37"));
    EXPECT_FALSE(SameTextCI("été", "ètè"));
    EXPECT_TRUE(SameTextCI("Ν-37-а", "Ν-37-А"));
    EXPECT_TRUE(SameTextCI("\xF0\x9F\x97\xBA карта", "\xF0\x9F\x97\xBA КАРТА"));  // a map emoji
    EXPECT_FALSE(SameTextCI("\xF0\x9F\x97\xBA", "\xF0\x9F\x97\xBB"));

    EXPECT_EQ(FoldedCharacters("Ab?"), U"ab?");
    // Greek Nu, and "А" from an old disk.
    EXPECT_EQ(FoldedCharacters("Ν \xC0"), (std::u32string{kLackingCharacters + U'Ν', U' ', 0xE0}));
    EXPECT_TRUE(Cp1251Holds("M-34-37-А-а-1 \xC0\xE1"));
    EXPECT_FALSE(Cp1251Holds("M-34-37-Α"));
}

// A name from an old disk holds Windows-1251 bytes, which are no UTF-8: they
// go into a Windows-1251 text as they are, while the UTF-8 text around them
// is converted.
TEST(Cp1251, BytesThatAreNoUtf8AreKeptAsWindows1251) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"a sheet name in Windows-1251", "M-34-37-\xC0-\xE1.tif", "M-34-37-\xC0-\xE1.tif"},
        {"a UTF-8 message around such a path", "Запись /cp/\xCC-34-37.tif",
         "\xC7\xE0\xEF\xE8\xF1\xFC /cp/\xCC-34-37.tif"},
        {"a folder name with a blank", "\xCD\xEE\xE2\xE0\xFF \xEF\xE0\xEF\xEA\xE0/M-34-38.bmp",
         "\xCD\xEE\xE2\xE0\xFF \xEF\xE0\xEF\xEA\xE0/M-34-38.bmp"},
        {"capital letters that look like a UTF-8 lead byte", "\xD2\xA8\xCC\xC0", "\xD2\xA8\xCC\xC0"},
        {"an overlong form", "a\xC0\x80z", "a\xC0\x80z"},
        // Overlong three- and four-byte forms are Windows-1251 letters and
        // punctuation: "а" before a dash or a quote and "ё", "Ё" or "і", "р"
        // before "Џ" and two "ї". Taken for UTF-8 they would be one "?".
        {"а, a dash and ё", "M-34-\xE0\x97\xB8", "M-34-\xE0\x97\xB8"},
        {"а, a quote and Ё", "\xE0\x93\xA8.tif", "\xE0\x93\xA8.tif"},
        {"а, an ellipsis and і", "\xE0\x85\xB3", "\xE0\x85\xB3"},
        {"р, Џ and two ї", "\xF0\x8F\xBF\xBF", "\xF0\x8F\xBF\xBF"},
        {"a UTF-8 name cut inside a character", "\xD0\x9C\xD0", "\xD0\x9C\xD0"},
        {"a surrogate", "\xED\xA0\x80", "\xED\xA0\x80"},
        {"valid UTF-8 with a character the code page lacks", "Ν-37", "?-37"},
        {"a UTF-8 name", "Номенклатура M-34", "\xCD\xEE\xEC\xE5\xED\xEA\xEB\xE0\xF2\xF3\xF0\xE0 M-34"},
        {"a last byte that is a lead byte", "M-34-37-\xC0", "M-34-37-\xC0"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\xF4\x90\x80\x80"},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8ToCp1251(c.text), c.expected) << c.name;
}

// On screen the same bytes are text: a Windows-1251 run shows as the
// Cyrillic it spells, UTF-8 stays as it is, and the shown text written back
// in Windows-1251 gives the bytes Utf8ToCp1251 gives for the original.
TEST(Cp1251, RunsOfWindows1251BytesShowAsTheirText) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string shown;
    };
    const Case cases[] = {
        {"a sheet name in Windows-1251", "M-34-37-\xC0-\xE1.bmp", "M-34-37-А-б.bmp"},
        {"a folder and a file from an old disk", "/maps/\xCA\xE0\xF0\xF2\xFB/\xCC-34-37.tif", "/maps/Карты/М-34-37.tif"},
        {"a UTF-8 message around such a path", "(1) Обрабатывается файл: /../\xCA\xE0\xF0\xF2\xFB/M-34-37-\xC0-\xE1.bmp",
         "(1) Обрабатывается файл: /../Карты/M-34-37-А-б.bmp"},
        {"capital letters that look like a UTF-8 lead byte", "\xD2\xA8\xCC\xC0", "ТЁМА"},
        {"an overlong form", "a\xC0\x80z", "aАЂz"},
        {"a UTF-8 name with a character the code page lacks", "Номенклатура α M-34", "Номенклатура α M-34"},
        {"ASCII", "M-34-37.tif", "M-34-37.tif"},
        {"the one byte Windows-1251 leaves undefined", "\xC0\x98", "А?"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cp1251RunsToUtf8(c.bytes), c.shown) << c.name;
        if (c.bytes.find('\x98') == std::string::npos) {
            EXPECT_EQ(Utf8ToCp1251(c.shown, '\0'), Utf8ToCp1251(c.bytes, '\0')) << c.name;
        }
    }
    // Names that differ only in their letters' case show apart.
    EXPECT_NE(Cp1251RunsToUtf8("M-34-37-\xC0.bmp"), Cp1251RunsToUtf8("M-34-37-\xE0.bmp"));
}
