// The file-type filters of the main and preview windows, matched as the
// desktop's file search matches masks: a table of names against the masks
// the program uses.
#include "core/FileUtils.h"
#include "ui/FileMasks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TMaskCase {
    const char* Name;
    const char* Mask;
    bool Matches;
};

// The program's own masks, and the desktop's rules for each kind of name.
const TMaskCase kCases[] = {
    // "*.*" takes every name, with or without a dot.
    {"M-34-37.tif", "*.*", true},
    {"README", "*.*", true},
    {"scan", "*.*", true},
    {".profile", "*.*", true},
    {"a.b.c", "*.*", true},
    {"name.", "*.*", true},
    // "*.tif": the last dot starts the extension.
    {"M-34-37.tif", "*.tif", true},
    {"M-34-37.TIF", "*.tif", true},
    {"M-34-37-А-а-1.tif", "*.tif", true},
    {"лист 1.v2.tif", "*.tif", true},
    {".tif", "*.tif", true},
    {"M-34-37.tif.bak", "*.tif", false},
    {"M-34-37.tiff", "*.tif", false},
    {"M-34-37tif", "*.tif", false},
    {"tif", "*.tif", false},
    // "*" and "?" in a name are plain characters.
    {"*1.tif", "*.tif", true},
    {"*.tif", "*.tif", true},
    {"a?b.tif", "*.tif", true},
    {"*1.tif", "*.tif;*.tiff;*.bmp;*.jpg;*.jpeg;*.dmf", true},
    {"*1.tif", "*.tif;*.tiff", true},
    {"M*x.tif", "M*.tif;M*.tiff;M*.bmp;M*.jpg;M*.jpeg;M*.dmf", true},
    {"M*.tif", "M*.tif", true},
    {"*M.tif", "M*.tif", false},
    // Lists: any of the masks.
    {"scan.BMP", "*.tif;*.bmp", true},
    {"scan.jpeg", "*.tif;*.bmp", false},
    {"map.dmf", "*.tif;*.tiff;*.bmp;*.jpg;*.jpeg;*.dmf", true},
    {"notes.txt", "*.tif;*.tiff;*.bmp;*.jpg;*.jpeg;*.dmf", false},
    // The sheet filters: Latin M and X at the start, Cyrillic ones are other letters.
    {"m-34-37.tif", "M*.tif;M*.tiff;M*.bmp;M*.jpg;M*.jpeg;M*.dmf", true},
    {"М-34-37.tif", "M*.tif;M*.tiff;M*.bmp;M*.jpg;M*.jpeg;M*.dmf", false},
    {"X-41-45.jpg", "X*.tif;X*.tiff;X*.bmp;X*.jpg;X*.jpeg;X*.dmf", true},
    {"Xa.b.jpeg", "X*.tif;X*.tiff;X*.bmp;X*.jpg;X*.jpeg;X*.dmf", true},
    // "*" takes everything.
    {"README", "*", true},
    {"a.b", "*", true},
    // "?": one character, or none before a dot and at the end.
    {"a1.jpg", "a?.jpg", true},
    {"a.jpg", "a?.jpg", true},
    {"a12.jpg", "a?.jpg", false},
    {"ab", "ab?", true},
    // "*." takes names without an extension.
    {"README", "*.", true},
    {"scan.tif", "*.", false},
    // A mask without wildcards is the name itself, in any case.
    {"Models.ini", "models.INI", true},
    {"Models.ini", "Models.in", false},
    // Every letter of the code page folds, the Serbian and Macedonian ones
    // too; a character Windows-1251 lacks matches itself alone, never "?" or
    // another such character (both would be "?" in the code page).
    {"Љубљана-Ђ.tif", "љУБЉАНА-ђ.TIF", true},
    {"карта Ѕ-Ј.tif", "КАРТА ѕ-ј.*", true},
    {"Ν-37.tif", "Α-37.tif", false},
    {"Ν-37.tif", "Ν-37.tif", true},
    {"Ν-37.tif", "?-37.tif", true},
    {"?-37.tif", "Ν-37.tif", false},
    {"été.bmp", "ètè.bmp", false},
    // Empty masks of a list match nothing.
    {"a.tif", ";;", false},
};

}  // namespace

TEST(FileMasks, MatchAsTheDesktopsFileSearch) {
    for (const TMaskCase& c : kCases)
        EXPECT_EQ(MatchesMaskList(c.Name, c.Mask), c.Matches) << c.Name << " against " << c.Mask;
}

// Every filter of the windows takes what its item names, whatever else the
// name holds.
TEST(FileMasks, EachFilterTakesItsFiles) {
    const std::vector<std::string> names = {"README", "*1.tif", "M*x.tif", "M-34-37.v2.TIFF", "scan.bmp",
                                            "X-41.jpeg", "map.dmf", "notes.txt"};
    const std::vector<std::vector<std::string>> expected = {
        names,
        {"*1.tif", "M*x.tif", "M-34-37.v2.TIFF", "scan.bmp", "X-41.jpeg", "map.dmf"},
        {"*1.tif", "M*x.tif", "M-34-37.v2.TIFF"},
        {"scan.bmp"},
        {"X-41.jpeg"},
        {"map.dmf"},
        {"M*x.tif", "M-34-37.v2.TIFF", "map.dmf"},
        {"X-41.jpeg"},
    };
    for (int i = 0; i < kFileMaskCount; ++i) {
        std::vector<std::string> taken;
        for (const std::string& name : names)
            if (MatchesMaskList(name, FileMasks[i].Mask)) taken.push_back(name);
        EXPECT_EQ(taken, expected[size_t(i)]) << FileMaskText(i);
    }
}
