// The command line: paths the shell split at blanks are joined again, every
// argument that stays unknown is reported, "-v" opens the preview.
#include "tests/support/Watchdog.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/CommandLine.h"
#include "raster/Raster.h"
#include "raster/view/RasterView.h"
#include "ui/PreviewForm.h"

#include "platform/qt/QtServices.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <filesystem>
#include <fstream>
#include <QTabWidget>

namespace {

class CommandLine : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Folder("My Maps", {"a.tif", "b.tif"});
        Folder("Карты 2004", {"М-34-37 лист.tif"});
        Folder("scans", {"M-34-37-А-а-1.tif"});
    }
    std::string P(const std::string& rest) const { return dir.Path() + rest; }
};

}  // namespace

TEST_F(CommandLine, TableOfArguments) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool preview;
        std::vector<std::string> found, missing;
    };
    const std::string root = dir.Path();
    Folder("p q", {"r.tif"});
    std::filesystem::create_directory_symlink(".", dir.Path() + "link");
    const Case cases[] = {
        {"one file", {root + "scans/M-34-37-А-а-1.tif"}, false, {root + "scans/M-34-37-А-а-1.tif"}, {}},
        {"split path joined", {root + "My", "Maps/a.tif"}, false, {root + "My Maps/a.tif"}, {}},
        {"two split paths", {root + "My", "Maps/a.tif", root + "My", "Maps/b.tif"}, false,
         {root + "My Maps/a.tif", root + "My Maps/b.tif"}, {}},
        // Paths that stay missing after a joined one are still reported.
        {"joined then missing", {root + "My", "Maps/a.tif", "foo", "bar"}, false, {root + "My Maps/a.tif"},
         {"foo", "bar"}},
        {"missing then joined", {"foo", root + "My", "Maps/b.tif"}, false, {root + "My Maps/b.tif"}, {"foo"}},
        {"both missing", {"foo", "bar"}, false, {}, {"foo", "bar"}},
        {"directory is no file", {root + "scans"}, false, {}, {root + "scans"}},
        {"cyrillic and blanks", {root + "Карты", "2004/М-34-37", "лист.tif"}, false, {root + "Карты 2004/М-34-37 лист.tif"}, {}},
        {"-v", {"-v"}, true, {}, {}},
        {"/V with a file", {"/V", root + "scans/M-34-37-А-а-1.tif"}, true, {root + "scans/M-34-37-А-а-1.tif"}, {}},
        {"-V", {"-V"}, true, {}, {}},
        {"not a switch", {"-vv"}, false, {}, {"-vv"}},
        // Files keep the order given, a joined path the place of its first
        // piece.
        {"order given", {root + "scans/M-34-37-А-а-1.tif", root + "My", "Maps/b.tif", "foo", root + "My Maps/a.tif"},
         false, {root + "scans/M-34-37-А-а-1.tif", root + "My Maps/b.tif", root + "My Maps/a.tif"}, {"foo"}},
        // A start that could lead to a path, but the rest does not follow.
        {"no such continuation", {root + "My", "Other/a.tif"}, false, {}, {root + "My", "Other/a.tif"}},
        {"folder split in two", {root + "Карты", "2004"}, false, {}, {root + "Карты", "2004"}},
        // A start that led nowhere before leads to a file when other pieces
        // follow it: "p" then "q/x" goes nowhere in "p q", "p" then
        // "q/r.tif" is that file.
        {"a start that failed before, then other pieces", {root + "p", "q/x", root + "p", "q/r.tif"}, false,
         {root + "p q/r.tif"}, {root + "p", "q/x"}},
        // A link and the folder it leads to are one folder.
        {"through a link", {root + "link/Карты", "2004/М-34-37", "лист.tif"}, false,
         {root + "link/Карты 2004/М-34-37 лист.tif"}, {}},
    };
    for (const Case& c : cases) {
        const TCommandLine line = ParseCommandLine(c.args);
        EXPECT_EQ(line.PreviewOnly, c.preview) << c.name;
        EXPECT_EQ(line.Found, c.found) << c.name;
        EXPECT_EQ(line.Missing, c.missing) << c.name;
    }
}

// Joining stays linear in the number of arguments whatever they name: 700
// nested folders "x y", a link "y" to "x y", and the arguments "x" and
// 4 999 times "y/x" (each run of them leads 700 folders deep) still show
// the window at once.
TEST_F(CommandLine, ArgumentsThatAllNameFoldersShowTheWindowAtOnce) {
    namespace fs = std::filesystem;
    std::string nested = dir.Path();
    for (int depth = 0; depth < 700; ++depth) nested += "x y/";
    fs::create_directories(nested);
    fs::create_directory_symlink("x y", dir.Path() + "y");
    std::vector<std::string> args{"x"};
    args.insert(args.end(), 4999, "y/x");
    const fs::path startFolder = fs::current_path();
    fs::current_path(dir.Path());
    SetProgramArguments(args);
    TWatchdog watchdog(60, "a command line of folders");
    QElapsedTimer clock;
    clock.start();
    TMainForm& main = Main();
    const qint64 shown = clock.elapsed();
    fs::current_path(startFolder);
    EXPECT_TRUE(main.isVisible());
    EXPECT_LT(shown, 2000) << "ms until the window shows";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, MissingFilesMessage(args));
}

TEST_F(CommandLine, MissingFilesAreNumberedOnLinesOfTheirOwn) {
    EXPECT_EQ(MissingFilesMessage({"foo", "bar"}), "Следующие файлы не найдены: \n1. foo\n2. bar\n");
}

// However many names were not found, the box lists the first ones and
// counts the rest, so that it still fits on the screen.
TEST_F(CommandLine, ManyMissingFilesShowTheFirstAndACount) {
    std::vector<std::string> missing;
    for (int i = 1; i <= 4000; ++i) missing.push_back("scan" + std::to_string(i));
    std::string expected = "Следующие файлы не найдены: \n";
    for (int i = 1; i <= 20; ++i) expected += std::to_string(i) + ". scan" + std::to_string(i) + "\n";
    EXPECT_EQ(MissingFilesMessage(missing), expected + "... и ещё 3980\n");
    missing.resize(20);
    EXPECT_EQ(MissingFilesMessage(missing), expected);
}

// A name that is not valid UTF-8 (a Windows-1251 "М-34-37") is a file like
// any other: found, and carried to the selection list byte for byte.
TEST_F(CommandLine, NamesAreBytes) {
    const std::string name = P("scans/\xCC-34-37.tif");
    std::ofstream(name) << "scan";
    const TCommandLine line = ParseCommandLine({name});
    EXPECT_EQ(line.Found, std::vector<std::string>{name});
    EXPECT_TRUE(line.Missing.empty());
    SetProgramArguments({name});
    EXPECT_EQ(Main().SelectedPaths(), std::vector<std::string>{name});
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CommandLine, FilesGoToTheSelectionListAndOneBoxListsTheMissing) {
    SetProgramArguments({P("My"), "Maps/a.tif", "foo", P("scans/M-34-37-А-а-1.tif"), "bar"});
    TMainForm& main = Main();
    EXPECT_EQ(Items(main.lbxSelList), (std::vector<std::string>{"a.tif", "M-34-37-А-а-1.tif"}));
    EXPECT_EQ(main.SelectedPaths(), (std::vector<std::string>{P("My Maps/a.tif"), P("scans/M-34-37-А-а-1.tif")}));
    EXPECT_EQ(main.pgcMain->currentWidget(), main.tshCreateList);
    EXPECT_EQ(main.dirSrc1->Directory(), P("My Maps"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Caption, "Внимание");
    EXPECT_EQ(boxes[0].Text, "Следующие файлы не найдены: \n1. foo\n2. bar\n");
    EXPECT_EQ(boxes[0].Owner, BoxOwnedBy(&main)) << "the box belongs to the main window";
}

// Qt shows the window again when it is restored: the command line is still
// applied once.
TEST_F(CommandLine, AppliedOnceThoughTheWindowShowsAgain) {
    SetProgramArguments({"foo", P("scans/M-34-37-А-а-1.tif")});
    TMainForm& main = Main();
    main.hide();
    main.showMinimized();
    main.showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(main.lbxSelList->count(), 1);
}

// "-v" alone: the preview browses the folder PreviewDir names, at the zoom
// PreviewZoom names; the main window waits minimised.
TEST_F(CommandLine, PreviewSwitchOpensThePreviewOnPreviewDir) {
    PreviewDir = Folder("Карты 2004");
    PreviewZoom = 2;
    SetProgramArguments({"-V"});
    TMainForm& main = Main();
    EXPECT_TRUE(main.PreviewOnly());
    EXPECT_TRUE(main.isMinimized());
    ASSERT_TRUE(PreviewForm->isVisible());
    EXPECT_EQ(PreviewForm->BrowseDir(), PreviewDir);
    EXPECT_EQ(PreviewForm->RasterView().Raster().ZoomIndex(), 2);
    EXPECT_EQ(PreviewForm->CurrentFile(), "");
    EXPECT_FALSE(PreviewForm->ResultMode());
    EXPECT_EQ(main.lbxSelList->count(), 0);
    EXPECT_TRUE(boxes.empty());
    // Working in the main window ends preview-only mode.
    main.btnClearListClick();
    EXPECT_FALSE(main.PreviewOnly());
}

// "-v" with files: the first file's folder, that file open, at PreviewZoom;
// the other files are not used.
TEST_F(CommandLine, PreviewSwitchWithAFileOpensItsFolder) {
    PreviewDir = Folder("Карты 2004");
    PreviewZoom = 3;
    SetProgramArguments({"/v", P("scans/M-34-37-А-а-1.tif"), P("My Maps/a.tif")});
    TMainForm& main = Main();
    ASSERT_TRUE(PreviewForm->isVisible());
    EXPECT_EQ(PreviewForm->BrowseDir(), P("scans"));
    EXPECT_EQ(PreviewForm->CurrentFile(), P("scans/M-34-37-А-а-1.tif"));
    EXPECT_EQ(PreviewForm->RasterView().Raster().ZoomIndex(), 3);
    EXPECT_EQ(main.lbxSelList->count(), 0);
}
