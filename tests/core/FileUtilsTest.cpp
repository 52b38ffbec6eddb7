/*
 * Tests the file helpers: paths in the program directory, shortened display names, unique names,
 * mask lists, counting and finding files, substring search, the stop flag, file checks and drive
 * selection. Tests that set global state (program directory, pump hook) reset it at their end.
 * FindFiles is checked for name order, depth-first descent, not following links to directories,
 * leaving out pseudo file systems, and ending on a stop callback.
 */
#include "core/FileUtils.h"

#include "core/Exception.h"
#include "platform/MessagePump.h"
#include "platform/ProgramDir.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

// Only the name part of the argument is kept; any directory it carries is dropped.
TEST(FileUtils, AppFilePathPlacesTheNameInTheProgramDirectory) {
    SetProgramDirectory("/opt/prog");
    EXPECT_EQ(AppFilePath("/tmp/Log.txt"), "/opt/prog/Log.txt");
    EXPECT_EQ(AppFilePath("Tessamorin.ini"), "/opt/prog/Tessamorin.ini");
    SetProgramDirectory("");
}

// The middle of a path becomes "/..", keeping the first slash and the last component, so "/a/b/c"
// gives "/../c"; a trailing slash is dropped, and a "//server" path is kept whole.
TEST(FileUtils, ShortenedNames) {
    const struct {
        const char* in;
        const char* dir;
        const char* file;
    } cases[] = {
        {"/a/b/c", "/../c", "/../c"},
        {"/a/b/c/", "/../c", "/a/b/c/"},
        {"/c", "/c", "/c"},
        {"/a/b", "/../b", "/a/b"},
        {"//server/share/dir", "//server/share/dir", "//server/share/dir"},
    };
    for (const auto& c : cases) EXPECT_EQ(ShortenDirName(c.in), c.dir) << c.in;
    // Only the directory part is shortened and the file name kept, so "/a/b/c/sheet.tif" gives
    // "/../c/sheet.tif".
    EXPECT_EQ(ShortenFileName("/a/b/c/sheet.tif"), "/../c/sheet.tif");
    EXPECT_EQ(ShortenFileName("/a/sheet.tif"), "/a/sheet.tif");
    EXPECT_EQ(ShortenFileName("//server/share/dir/sheet.tif"), "//server/share/dir/sheet.tif");
}

// A free name is left alone. With r.tif and r(1).tif taken the result is r(2).tif: the counter
// goes before the extension of the base name, never r(1)(1). Without an extension it is appended.
TEST(FileUtils, MakeUniqueFileNameCountsWithoutNesting) {
    TempDir dir;
    std::string name = dir.File("r.tif");
    MakeUniqueFileName(name);
    EXPECT_EQ(name, dir.File("r.tif"));
    dir.Write("r.tif", "x");
    dir.Write("r(1).tif", "x");
    MakeUniqueFileName(name);
    EXPECT_EQ(name, dir.File("r(2).tif"));
    std::string noExt = dir.File("noext");
    dir.Write("noext", "x");
    MakeUniqueFileName(noExt);
    EXPECT_EQ(noExt, dir.File("noext(1)"));
}

// Masks are split on ";" and empty items skipped; "?" stands for exactly one character, so a list
// of separators alone matches nothing.
TEST(FileUtils, MaskListsMatchCaseInsensitively) {
    EXPECT_TRUE(MatchesMaskList("M-34-37.TIF", "*.tif;*.tiff"));
    EXPECT_FALSE(MatchesMaskList("M-34-37.TIF", "*.bmp"));
    EXPECT_TRUE(MatchesMaskList("лист.BMP", "*.tif;;*.bmp"));
    EXPECT_TRUE(MatchesMaskList("Х-28-45.tif", "х*.tif"));  // Cyrillic letters fold too
    EXPECT_TRUE(MatchesMaskList("a1.jpg", "a?.jp*"));
    EXPECT_FALSE(MatchesMaskList("a12.jpg", "a?.jpg"));
    EXPECT_FALSE(MatchesMaskList("a.tif", ";;"));
}

// With a limit of 5 counting stops at 6, one above it; the sub-directory is not counted, and a
// missing directory counts 0.
TEST(FileUtils, CountFilesStopsAboveTheLimit) {
    TempDir dir;
    for (int i = 0; i < 12; ++i) dir.Write("f" + std::to_string(i), "");
    fs::create_directory(dir.File("sub"));
    EXPECT_EQ(CountFiles(dir.Path(), 5), 6);
    EXPECT_EQ(CountFiles(dir.Path(), 300), 12);
    EXPECT_EQ(CountFiles(dir.File("missing"), 300), 0);
}

namespace {

std::vector<std::string> PathsOf(const std::vector<TFoundFile>& found) {
    std::vector<std::string> paths;
    for (const auto& f : found) paths.push_back(f.Path);
    return paths;
}

}  // namespace

// Entries made in shuffled order come in name order, a sub-directory's files
// at its place among the names (depth first).
TEST(FileUtils, FindFilesTakesNamesInOrderDepthFirst) {
    // "B.tif" comes before "a.tif", so names are ordered by byte, capitals first; the files under
    // b/ sit between a.tif and c.tif.
    TempDir dir;
    const std::vector<std::string> made = {"c.tif", "b/z.tif", "a.tif", "b/d/k.tif", "B.tif", "b/a.tif", "m/n.tif"};
    for (const std::string& name : made) {
        fs::create_directories(fs::path(dir.File(name)).parent_path());
        dir.Write(name, name);
    }
    std::vector<TFoundFile> found;
    EXPECT_TRUE(FindFiles(found, dir.Path(), "*.tif", true, false));
    const std::vector<std::string> order = {"B.tif", "a.tif", "b/a.tif", "b/d/k.tif", "b/z.tif", "c.tif", "m/n.tif"};
    std::vector<std::string> expected;
    for (const std::string& name : order) expected.push_back(dir.File(name));
    EXPECT_EQ(PathsOf(found), expected);
}

// Links to directories are not followed: a loop ends, and a link out of the
// tree finds nothing outside it. Links to files are files.
TEST(FileUtils, FindFilesFollowsNoLinkToADirectory) {
    // The loop and up links would list y.tif again and the out link would reach elsewhere.tif;
    // none of this may happen, while the file link and x.TIF (a case-folded match) are listed.
    TempDir dir, outside;
    fs::create_directories(dir.File("a/b"));
    dir.Write("top.tif", "1");
    dir.Write("a/x.TIF", "22");
    dir.Write("a/b/y.tif", "333");
    dir.Write("a/b/skip.bmp", "");
    outside.Write("elsewhere.tif", "");
    fs::create_directory_symlink(dir.Path(), dir.File("a/b/loop"));
    fs::create_directory_symlink(dir.File("a"), dir.File("a/b/up"));
    fs::create_directory_symlink(outside.Path(), dir.File("a/out"));
    fs::create_symlink(outside.File("elsewhere.tif"), dir.File("a/linked.tif"));
    std::vector<TFoundFile> found;
    FindFiles(found, dir.Path(), "*.tif", true, true);
    EXPECT_EQ(PathsOf(found), (std::vector<std::string>{dir.File("a/b/y.tif"), dir.File("a/linked.tif"),
                                                         dir.File("a/x.TIF"), dir.File("top.tif")}));
    // With the last flag true each found file carries a search record whose size matches the file.
    for (const auto& f : found) {
        EXPECT_TRUE(f.HasSearchRec);
        EXPECT_EQ(f.Rec.Size, static_cast<int64_t>(fs::file_size(f.Path)));
    }
    found.clear();
    // Without descending, only top.tif is found, and with the last flag false it has no search
    // record.
    FindFiles(found, dir.Path(), "*.tif", false, false);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_FALSE(found[0].HasSearchRec);
    found.clear();
    FindFiles(found, dir.File("missing"), "*.*", true, false);
    EXPECT_TRUE(found.empty());
}

// The kernel's own file systems hold no scans: a search of /proc finds
// nothing (it would find every process's files and follow their links).
TEST(FileUtils, FindFilesLeavesOutPseudoFileSystems) {
    // Nothing is found in /proc/self or /sys/kernel, even without descending.
    std::vector<TFoundFile> found;
    FindFiles(found, "/proc/self", "*", false, false);
    EXPECT_TRUE(found.empty());
    FindFiles(found, "/sys/kernel", "*", false, false);
    EXPECT_TRUE(found.empty());
}

// A stop ends the search with what it found so far.
TEST(FileUtils, FindFilesEndsWhenStopped) {
    TempDir dir;
    for (int i = 0; i < 40; ++i) {
        fs::create_directory(dir.File("d" + std::to_string(100 + i)));
        dir.Write("d" + std::to_string(100 + i) + "/s.tif", "");
    }
    int asked = 0;
    std::vector<TFoundFile> found;
    // The callback returns true on its eleventh call; the search then returns false with part of
    // the 40 files and asks no more.
    EXPECT_FALSE(FindFiles(found, dir.Path(), "*.tif", true, false, [&] { return ++asked > 10; }));
    EXPECT_GT(found.size(), 0u);
    EXPECT_LT(found.size(), 40u);
    EXPECT_EQ(asked, 11) << "not asked again once stopped";
    const size_t before = found.size();
    found.clear();
    EXPECT_TRUE(FindFiles(found, dir.Path(), "*.tif", true, false, [] { return false; }));
    EXPECT_EQ(found.size(), 40u);
    EXPECT_LT(before, found.size());
}

TEST(FileUtils, FindSubStrAndPriorityOfFindAnySubStr) {
    int32_t pos = 0;
    // List order decides, not position in the text: "_b" at 4 wins although "_a" starts at 2.
    // Positions count from 1.
    EXPECT_TRUE(FindAnySubStr({"_b", "_a"}, "x_a_b", 1, 5, pos));
    EXPECT_EQ(pos, 4);
    EXPECT_TRUE(FindSubStr("", "abc", 2, 3, pos));
    EXPECT_EQ(pos, 2);
    // "bc" would end at 3, past To 2, so it fails and pos is reset to 0.
    EXPECT_FALSE(FindSubStr("bc", "abc", 1, 2, pos));  // must lie wholly before To
    EXPECT_EQ(pos, 0);
    EXPECT_TRUE(FindSubStr("bc", "abc", 1, 99, pos));  // To past the end acts as the end
    EXPECT_EQ(pos, 2);
    EXPECT_FALSE(FindAnySubStr({"q"}, "abc", 1, 3, pos));
    EXPECT_EQ(pos, 0);
}

// StopRequested pumps messages before reading the flag, so a stop requested during the first pump
// is already seen by that call; the flag then stays set until ClearStopRequest.
TEST(FileUtils, StopFlagPumpsMessagesFirst) {
    int pumped = 0;
    SetPumpHook([&] {
        if (++pumped == 1) RequestStop();  // a click on Stop seen while pumping
    });
    ClearStopRequest();
    EXPECT_TRUE(StopRequested());
    EXPECT_TRUE(StopRequested());
    EXPECT_EQ(pumped, 2);
    ClearStopRequest();
    EXPECT_FALSE(StopRequested());
    SetPumpHook(nullptr);
}

TEST(FileUtils, CheckFileExistsAndClearReadOnly) {
    TempDir dir;
    EXPECT_THROW(CheckFileExists(dir.File("none.tif")), Exception);
    try {
        CheckFileExists(dir.File("none.tif"));
    } catch (const Exception& e) {
        // The message names the missing path after "Файл не найден: ".
        EXPECT_EQ(e.Message(), "Файл не найден: " + dir.File("none.tif"));
    }
    dir.Write("ro.tif", "x");
    fs::permissions(dir.File("ro.tif"), fs::perms::owner_read | fs::perms::group_read);
    EXPECT_TRUE(ClearReadOnly(dir.File("ro.tif")));
    auto perms = fs::status(dir.File("ro.tif")).permissions();
    EXPECT_NE(perms & fs::perms::owner_write, fs::perms::none);
    EXPECT_NE(perms & fs::perms::group_read, fs::perms::none);  // other attributes kept
}

namespace {
// Records each call instead of driving a real combo box, starting with one item "/".
class FakeDriveCombo : public IDriveCombo {
public:
    std::vector<std::string> items{"/"};
    int index = 0;
    std::string selected;
    int ItemCount() const override { return static_cast<int>(items.size()); }
    std::string Item(int i) const override { return items[static_cast<size_t>(i)]; }
    void AddItem(const std::string& text) override { items.push_back(text); }
    void SetItemIndex(int i) override { index = i; }
    void SelectDrive(const std::string& mountPoint) override { selected = mountPoint; }
};
}  // namespace

TEST(FileUtils, SelectDriveForPath) {
    FakeDriveCombo combo;
    // A "//server" path adds a " " item only once, on the first of two calls, and selects it at
    // index 1.
    SelectDriveForPath("//server/share", combo);
    SelectDriveForPath("//server/share", combo);
    EXPECT_EQ(combo.items, (std::vector<std::string>{"/", " "}));
    EXPECT_EQ(combo.index, 1);
    // A relative path selects no drive, while "/" selects "/".
    SelectDriveForPath("relative/path", combo);
    EXPECT_EQ(combo.selected, "");
    SelectDriveForPath("/", combo);
    EXPECT_EQ(combo.selected, "/");
}
