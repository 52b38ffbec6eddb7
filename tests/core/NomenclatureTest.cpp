#include "core/Errors.h"
#include "core/Nomenclature.h"
#include "platform/Cp1251.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TAccepted {
    const char* name;
    const char* text;
    uint8_t system;
    int32_t scale;
};

// Names as operators spell them; Cyrillic letters are marked "cyr" where it
// matters.
const TAccepted kAccepted[] = {
    {"M-34-37", "M-34-37", 0, 100000},
    {"м34-37_а-б-3", "M-34-37-А-б-3", 0, 10000},  // cyr м, а, б
    {"m34-37_a-b-3", "M-34-37-А-б-3", 0, 10000},  // Latin a, b
    {"М-35-144-Г", "M-35-144-Г", 0, 50000},       // cyr М
    {"м-34-37-a-A-1", "M-34-37-А-а-1", 0, 10000},
    {"X-41-45-В", "X-41-45-В", 1, 50000},
    {"х41-45", "X-41-45", 1, 100000},  // cyr х
    {"L-33-7", "L-33-7", 0, 100000},
    {"M-34-007", "M-34-007", 0, 100000},  // leading zeros kept in the text
    {"M-34", "M-34", 0, 1000000},         // the 1:1 000 000 sheet
    {"M-34-37-А-а-1-2", "M-34-37-А-а-1", 0, 10000},  // characters after level 6 ignored
    {"M-34-37-А1Б", "M-34-37-А-б", 0, 25000},        // the 1 is part of no level
    {"M 34 37 gv 4", "M-34-37-Г-в-4", 0, 10000},
    {"3437", "M-34-37", 0, 100000},       // digit first: a row-letter sheet
    {"2845", "X-28-45", 1, 100000},       // digit first, fits only the X grid
    {"sheet_M-34-37-А", "M-34-37-А", 0, 50000},  // a word before the row letter
    {"№ 3437", "M-34-37", 0, 100000},   // a sign before a digit-first name
    {"?3437", "M-34-37", 0, 100000},    // a real "?" is a sign too
    {"l-39-144", "L-39-144", 0, 100000},  // the largest row-letter values
    {"x-54-070", "X-54-070", 1, 100000},
    // Names from an old disk, in Windows-1251 bytes (no UTF-8).
    {"\xCC-34-37", "M-34-37", 0, 100000},                            // М-34-37
    {"M-34-37-\xC0", "M-34-37-А", 0, 50000},                         // M-34-37-А
    {"M-34-37-\xC0-\xE1", "M-34-37-А-б", 0, 25000},                  // M-34-37-А-б
    {"\xEC" "34-37-\xC3", "M-34-37-Г", 0, 50000},                   // м34-37-Г
    // A character Windows-1251 lacks before the designation, or after its
    // last level, changes nothing.
    {"Ω M-34-37", "M-34-37", 0, 100000},
    {"M-34-37-А-а-1 Ω", "M-34-37-А-а-1", 0, 10000},
};

struct TRejected {
    const char* name;
    uint8_t code;
};

const TRejected kRejected[] = {
    {"3745", 10},           // fits both systems
    {"374", 2},             // too short for the digit-first rule
    {"", 2},
    {"M", 2},
    {"M-40-12", 3},         // column outside 33..39
    {"M-34-145", 3},
    {"M-34-0", 3},
    {"M-34-37-А-а-5", 3},
    {"X-25-45", 3},
    {"X-41-71", 3},
    {"M-34-А", 2},          // level 3 empty
    {"M-34-37-А1", 2},      // no second letter for level 5
    {"А-34-37", 2},         // cyr А first becomes Latin A
    {"M-3", 3},             // level 2 is "3"
    {"M-34-3m", 2},         // Latin m is not upper-cased inside
    {"M-34-99999999999999999999999", 3},
    {"M-34-37-А-а-0", 3},   // level 6 outside 1..4
    {"M-34-37-А-а-Б", 2},   // level 6 is the character after the second letter
    // Sheets of other rows: their row letter is outside the alphabet and
    // what follows it must not be read as row M.
    {"N-37-12-А", 3},
    {"К-37-12", 3},         // cyr К
    {"O-36-100", 3},
    {"Q-34-37", 3},
    {"p_34_37", 3},         // separators between the letter and the digits
    {"K37", 3},             // too short for the digit-first rule, still another row
    {"Ђ-37-12", 3},         // Serbian Ђ, a letter of the code page outside the alphabet
    {"љ_37_12", 3},
    // A row letter that Windows-1251 lacks: the letter cannot be read, and
    // what follows it is no sheet of row M either.
    {"Ν-37-12", 3},                    // Greek Ν
    {"Ñ_37_12", 3},
    {"\xCD-37-12-\xC0", 3},            // Н-37-12-А in Windows-1251 bytes
    // Inside the designation such a character may stand for a level's
    // letter: dropped, the rest would read as another sheet (M-34-37).
    {"M-34-37-Α", 2},                  // Greek Alpha, not the Latin A
    {"M-34-37-\x98-\xE1", 2},          // a byte that is no Windows-1251 character
    {"M-34-37-А-\x98", 2},
    {"M-34-3\x98" "7", 2},
    {"3437\x98", 2},
    // A word before the sheet is no row letter of another sheet: here its
    // Cyrillic а starts the text.
    {"скан M-34-37", 2},
    {"scan_017", 2},        // its Latin a starts the text
};

TEST(ParseNomenclature, AcceptsTheSpellingsOfASheet) {
    for (const TAccepted& c : kAccepted) {
        SCOPED_TRACE(c.name);
        TNomenclature nom;
        TError err = errFrameNotFound;
        ParseNomenclature(c.name, nom, err);
        EXPECT_EQ(err.Code, 0);
        EXPECT_EQ(err.Msg, errNone.Msg);
        EXPECT_EQ(nom.Text, c.text);
        EXPECT_EQ(nom.System, c.system);
        EXPECT_EQ(nom.Scale, c.scale);
    }
}

TEST(ParseNomenclature, RejectsWithTheRightCode) {
    for (const TRejected& c : kRejected) {
        SCOPED_TRACE(c.name);
        TNomenclature nom;
        nom.System = 7;
        nom.Scale = 123;
        nom.Text = "old";
        TError err;
        ParseNomenclature(c.name, nom, err);
        EXPECT_EQ(err.Code, c.code);
        EXPECT_FALSE(err.Msg.empty());
        EXPECT_EQ(nom.Text, "");
        EXPECT_EQ(nom.System, 7);  // kept on failure
        EXPECT_EQ(nom.Scale, 123);
    }
}

TEST(ParseNomenclature, KeepsTheLevelsReadBeforeAFailure) {
    TNomenclature nom;
    TError err;
    ParseNomenclature("M-34-37-А-а-5", nom, err);
    EXPECT_EQ(err.Code, 3);
    EXPECT_EQ(nom.Parts, (std::vector<std::string>{"M", "34", "37", "А", "а"}));
}

TEST(ParseNomenclature, GivesEveryLevelAsAPart) {
    TNomenclature nom;
    TError err;
    ParseNomenclature("m34-037_В-г-4", nom, err);
    ASSERT_EQ(err.Code, 0);
    EXPECT_EQ(nom.Parts, (std::vector<std::string>{"M", "34", "037", "В", "г", "4"}));
}

TEST(ParseNomenclature, ReadsDigitFirstXSheetsWithLetters) {
    TNomenclature nom;
    TError err;
    // Column 34 is outside 40..60: the name stays a row-letter sheet, whose
    // column 54 is out of range.
    ParseNomenclature("5434а", nom, err);
    EXPECT_EQ(err.Code, 3);
    ParseNomenclature("2845а", nom, err);
    EXPECT_EQ(err.Code, 0);
    EXPECT_EQ(nom.Text, "X-28-45-А");
    EXPECT_EQ(nom.Scale, 50000);
}

// Names that start with a digit: row 33..39 with column 40..60 fits both
// systems; otherwise row 26..54 with column 40..60 is an "X" sheet, and
// anything else is read as a row-letter sheet.
struct TDigitFirst {
    const char* name;
    const char* text;  // empty: rejected with `code`
    uint8_t code;
};

const TDigitFirst kDigitFirst[] = {
    {"3340", "", 10},
    {"3960", "", 10},
    {"3961", "M-39-61", 0},
    {"3339", "M-33-39", 0},
    {"2640", "X-26-40", 0},
    {"5460", "X-54-60", 0},
    {"4061", "", 3},  // X-40-61 would exist, but 61 is past 60: M-40-61
    {"2540", "", 3},  // M-25-40
    {"5540", "", 3},  // M-55-40
    {"34-37-Б-в-4", "M-34-37-Б-в-4", 0},
    {"2845-г-а-1", "X-28-45-Г-а-1", 0},
    {"34а37", "", 2},  // the letter leaves level 3 empty
};

TEST(ParseNomenclature, DigitFirstNamesAtTheRangeBoundaries) {
    for (const TDigitFirst& c : kDigitFirst) {
        SCOPED_TRACE(c.name);
        TNomenclature nom;
        TError err;
        ParseNomenclature(c.name, nom, err);
        EXPECT_EQ(err.Code, c.code);
        EXPECT_EQ(nom.Text, c.text);
    }
}

TEST(CharacterConverters, ToLatinUpper) {
    const std::string cyr = Utf8ToCp1251("АБВГМХабвгмхД");
    const std::string expected = "ABVGMXABVGMX" + Utf8ToCp1251("Д");
    std::string result;
    for (char c : cyr) result += ToLatinUpper(c);
    EXPECT_EQ(result, expected);
    EXPECT_EQ(ToLatinUpper('q'), 'Q');
    EXPECT_EQ(ToLatinUpper('7'), '7');
}

TEST(CharacterConverters, ToCyrillicUpper) {
    std::string result;
    for (char c : std::string("ABGVabgvLMXlmx")) result += ToCyrillicUpper(c);
    EXPECT_EQ(Cp1251ToUtf8(result), "АБГВАБГВLMXlmx");
    result.clear();
    for (char c : Utf8ToCp1251("аяжД")) result += ToCyrillicUpper(c);
    EXPECT_EQ(Cp1251ToUtf8(result), "АЯЖД");
}

}  // namespace
