// A path kept as Windows-1251 text stands for two spellings of each
// Cyrillic name; the one on disk is taken, the UTF-8 one when both are.
#include "platform/PathSpelling.h"

#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

const std::string kMapsCp1251 = "\xCA\xE0\xF0\xF2\xFB";  // "Карты" from an old disk
const std::string kMapsUtf8 = "Карты";

}  // namespace

TEST(PathSpelling, EachNameTakesTheSpellingOnDisk) {
    struct Case {
        const char* name;
        std::vector<std::string> folders;  // made below the test's folder
        std::string path;                  // as read from the file, below the test's folder
        std::string expected;
    };
    const Case cases[] = {
        {"a folder from an old disk", {kMapsCp1251}, kMapsUtf8 + "/Models.ini", kMapsCp1251 + "/Models.ini"},
        {"a UTF-8 folder", {kMapsUtf8}, kMapsUtf8 + "/Models.ini", kMapsUtf8 + "/Models.ini"},
        {"both: the UTF-8 one", {kMapsUtf8, kMapsCp1251}, kMapsUtf8, kMapsUtf8},
        {"neither: as given", {}, kMapsUtf8 + "/Out/", kMapsUtf8 + "/Out/"},
        {"a UTF-8 folder inside one from an old disk", {kMapsCp1251 + "/Сканы"}, kMapsUtf8 + "/Сканы/",
         kMapsCp1251 + "/Сканы/"},
        {"a folder still to be made inside one from an old disk", {kMapsCp1251}, kMapsUtf8 + "/Результаты",
         kMapsCp1251 + "/Результаты"},
        {"a character Windows-1251 lacks", {"Ν-37"}, "Ν-37", "Ν-37"},
        {"bytes already", {kMapsCp1251}, kMapsCp1251, kMapsCp1251},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir dir;
        for (const std::string& folder : c.folders) fs::create_directories(dir.Path() + folder);
        EXPECT_EQ(ExistingSpelling(dir.Path() + c.path), dir.Path() + c.expected);
    }
    EXPECT_EQ(ExistingSpelling("/"), "/");
    EXPECT_EQ(ExistingSpelling(""), "");
    EXPECT_EQ(ExistingSpelling("relative/" + kMapsUtf8), "relative/" + kMapsUtf8);
}
