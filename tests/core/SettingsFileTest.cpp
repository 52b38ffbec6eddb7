/*
 * Checks how LoadSettingsFrom reads an ini file into the global settings and, through
 * ISettingsWindow, into the main window, and how SaveSettingsTo writes both back or returns false
 * after a message box. FakeWindow stands in for the window: it answers the getters from plain
 * fields and records the page, history, filter and folder setters, so the order in which loading
 * restores them can be compared. The fixture resets the globals and the locale around every test,
 * and it writes the file as Windows-1251 bytes made from UTF-8 text. DefaultFile is the exact text
 * a save of the defaults gives; it serves both as expected output and as a base that tests edit.
 */
#include "core/SettingsFile.h"

#include "core/SettingRanges.h"
#include "core/Settings.h"
#include "fuzz/SettingsValues.h"
#include "platform/Cp1251.h"
#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "platform/IniText.h"
#include "platform/Locale.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The main window's part of the settings, recorded.
class FakeWindow : public ISettingsWindow {
public:
    // With two pages, TabVisible=7 loads as page 1 and TabVisible=-3 as page 0, so the restored
    // tab stays within 0..PageCount()-1.
    int pages = 2, page = 0;
    std::vector<std::string> history;
    // Index 0 is never read by these tests; filters 1 and 2 have five entries each. Filter1=-4
    // loads as 0 and Filter2=99 as 4, which bounds each index to 0..FilterCount(w)-1.
    int filterCount[3] = {0, 5, 5};
    int filter[3] = {0, 0, 0};
    std::string dirs[3];
    bool includeSubDir = false, showInfo = true, flat = false;
    // Only the setters for page, history, filters and folders push an entry. The flag setters only
    // store their value, so comparing the call list checks the order of the restored window parts
    // alone.
    std::vector<std::string> calls;

    int PageCount() const override { return pages; }
    int ActivePage() const override { return page; }
    void SetActivePage(int i) override { page = i; calls.push_back("page"); }
    std::vector<std::string> DirHistory() const override { return history; }
    void SetDirHistory(const std::vector<std::string>& d) override { history = d; calls.push_back("history"); }
    int FilterCount(int w) const override { return filterCount[w]; }
    int FilterIndex(int w) const override { return filter[w]; }
    void SetFilterIndex(int w, int i) override { filter[w] = i; calls.push_back("filter" + std::to_string(w)); }
    std::string SourceDir(int w) const override { return dirs[w]; }
    void SetSourceDir(int w, const std::string& d) override { dirs[w] = d; calls.push_back("dir" + std::to_string(w)); }
    bool IncludeSubDir() const override { return includeSubDir; }
    void SetIncludeSubDir(bool on) override { includeSubDir = on; }
    bool ShowInfo() const override { return showInfo; }
    void SetShowInfo(bool on) override { showInfo = on; }
    // There is no getter for this, so flat holds only what loading passed in; the defaults pass
    // true.
    void SetFlatStyleActive(bool on) override { flat = on; }
};

class SettingsFileTest : public ::testing::Test {
protected:
    // Settings are globals, so a value one test loads would otherwise be the starting value of the
    // next test.
    void SetUp() override {
        ResetSettingsToDefaults();
        SetLocaleSettings(TLocaleSettings{});
    }
    void TearDown() override {
        ResetSettingsToDefaults();
        SetLocaleSettings(TLocaleSettings{});
        // The hooks capture the test's locals by reference, so a hook left installed would write
        // into a finished test's stack.
        SetMessageBoxHook(nullptr);
    }
    std::string Ini() const { return dir.File("Tessamorin.ini"); }
    // Test sources hold UTF-8 literals, but the file keeps Cyrillic as Windows-1251 bytes; this
    // converts them to match what the saver writes.
    void WriteIni(const std::string& utf8) const { dir.Write("Tessamorin.ini", Utf8ToCp1251(utf8)); }

    TempDir dir;
};

// The text is byte for byte, with CRLF line ends, the [Interface] section before [Params] and keys
// in save order. There are no Item lines because the history is empty. PreviewDir, ModelsIni and
// SaveResultsDir follow HomeDirectory(), so the text matches on any machine.
std::string DefaultFile(const std::string& dir1, const std::string& dir2) {
    return "[Interface]\r\nMaxSaveDirs=5\r\nTabVisible=0\r\nFilter1=0\r\nFilter2=0\r\nDir1=" + dir1 +
           "\r\nDir2=" + dir2 +
           "\r\nIncludeSubDir=0\r\nFlatStyle=1\r\nSaveLog=1\r\nAppendLog=1\r\nShowInfo=1\r\n"
           "PreviewFileCntrPnlWidth=130\r\nPreviewInfoPnlWidth=130\r\nPreviewInfoPnlVisible=1\r\n"
           "PreviewDirsPnlHeight=185\r\nPreviewLogInfoPnlHeight=100\r\nPreviewWindowState=0\r\n"
           "PreviewShowHints=1\r\nPreviewDir=" +
           HomeDirectory() + "\r\nPreviewZoom=4\r\n\r\n[Params]\r\n" +
           "OrientRasters=1\r\nTessamorinMode=1\r\nSaveResultMode=0\r\nOrientSC=0\r\nModelsIni=" + HomeDirectory() +
           "Models.ini\r\nCalcFrameCoords=1\r\nSaveNomenCrdsFmt=0\r\nProcessImages=0\r\nRotateImages=0\r\n"
           "SmoothRotate=1\r\nRotateMinAng=0.5\r\nCropImages=0\r\nConvertImages=0\r\nConvertFormat=0\r\n"
           "TiffSwapRB=0\r\nJpegQuality=75\r\nRenameImages=0\r\nRenameMode=1\r\nPrefix=r\r\n"
           "DeleteSourceFiles=0\r\nReplaceFiles=1\r\nSaveResultsDir=" +
           HomeDirectory() +
           "Out\r\nSaveInOrigPlace=1\r\nSaveDirStructure=0\r\nCropLeft=20\r\nCropTop=25\r\nCropRight=20\r\n"
           "CropBottom=35\r\nAddBackGrndOnCrop=1\r\nIsWhiteBackGrnd=1\r\nRasterFullInMemory=0\r\n"
           "CashedRasterView=1\r\nFineFrameSearch=1\r\nMarkFoundCorners=0\r\nSearchFrameOnHandsOrient=1\r\n"
           "MaxFrameError=4\r\nDefaultResolution=200\r\nAfterHandsOrientWait=2000\r\nFirstPntX=28\r\n"
           "FirstPntY=35\r\nCopyLastNXYZToClipBrd=1\r\nNXYZClosePoligon=1\r\nConvertGrayToRGBOnSaveTiff=1\r\n"
           "WriteTransToTif=1\r\nWriteGrndsToTif=1\r\nDMFDrawGrid=1\r\n";
}

}  // namespace

// With no file, every global keeps its default. The window still gets its page, history and both
// filters in that order, but no folder setter runs.
TEST_F(SettingsFileTest, NoFileKeepsDefaultsAndSavingWritesEveryKeyInOrder) {
    FakeWindow w;
    LoadSettingsFrom(Ini(), &w);
    EXPECT_TRUE(OrientRasters);
    EXPECT_TRUE(TessamorinMode);
    EXPECT_FALSE(ProcessImages);
    EXPECT_EQ(MaxFrameError, 4.0f);
    EXPECT_EQ(DefaultResolution, 200.0f);
    EXPECT_EQ(Prefix, "r");
    EXPECT_EQ(ModelsIni, HomeDirectory() + "Models.ini");
    EXPECT_EQ(SaveResultsDir, HomeDirectory() + "Out");
    EXPECT_TRUE(w.history.empty());
    EXPECT_EQ(w.page, 0);
    EXPECT_EQ(w.filter[1], 0);
    EXPECT_TRUE(w.flat);
    EXPECT_EQ(w.calls, (std::vector<std::string>{"page", "history", "filter1", "filter2"}));

    ASSERT_TRUE(SaveSettingsTo(Ini(), &w));
    // FakeWindow's folders are empty, so Dir1= and Dir2= are written with nothing after them.
    EXPECT_EQ(dir.Read("Tessamorin.ini"), DefaultFile("", ""));
}

TEST_F(SettingsFileTest, CyrillicValuesRoundTripByteForByte) {
    fs::create_directories(dir.File("Карты/Листы"));
    fs::create_directories(dir.File("Сканы"));
    std::string text = DefaultFile(dir.File("Карты/Листы"), dir.File("Сканы"));
    const std::string prefixLine = "Prefix=r\r\n";
    // The line is swapped rather than appended so that the key keeps its place in the order and
    // the re-saved file can be compared whole.
    text.replace(text.find(prefixLine), prefixLine.size(), "Prefix=_лист\r\n");
    const std::string first = "MaxSaveDirs=5\r\n";
    // Item0 goes right after MaxSaveDirs because that is where the saver writes the history;
    // anywhere else, the second save would move it and the bytes would differ.
    text.replace(text.find(first), first.size(), first + "Item0=" + dir.File("Сканы") + "\r\n");
    WriteIni(text);

    FakeWindow w;
    LoadSettingsFrom(Ini(), &w);
    EXPECT_EQ(Prefix, "_лист");
    EXPECT_EQ(w.dirs[1], dir.File("Карты/Листы"));
    EXPECT_EQ(w.history, std::vector<std::string>{dir.File("Сканы")});
    // The file is read before saving so that the save can be compared with the file it replaced,
    // not with an expected text.
    const std::string before = dir.Read("Tessamorin.ini");
    ASSERT_TRUE(SaveSettingsTo(Ini(), &w));
    EXPECT_EQ(dir.Read("Tessamorin.ini"), before);
    // This shows that the bytes on disk were never changed by loading: they are still the
    // converted text as written.
    EXPECT_EQ(before, Utf8ToCp1251(text));
}

// A folder from an old disk is named in Windows-1251 bytes, which the file
// holds as they are, and so a UTF-8 folder of the same Cyrillic name: every
// kept path comes back to the folder on disk, the UTF-8 one where both are.
TEST_F(SettingsFileTest, KeptPathsLeadToTheSameFoldersAgain) {
    const std::string maps = dir.File("\xCA\xE0\xF0\xF2\xFB");    // "Карты" from an old disk
    const std::string twinCp1251 = dir.File("\xD1\xEA\xE0\xED\xFB");  // "Сканы" twice:
    const std::string twinUtf8 = dir.File("Сканы");                     // both spellings on disk
    // Creating the folders matters because loading skips history items and folders that do not
    // exist.
    for (const std::string& folder : {maps + "/Листы", twinCp1251, twinUtf8}) fs::create_directories(folder);
    FakeWindow w;
    w.history = {maps, maps + "/Листы", twinCp1251};
    w.dirs[1] = maps;
    w.dirs[2] = maps + "/Листы";
    PreviewDir = maps;
    ModelsIni = maps + "/Models.ini";
    SaveResultsDir = maps + "/Out";
    ASSERT_TRUE(SaveSettingsTo(Ini(), &w));
    const std::string file = dir.Read("Tessamorin.ini");
    EXPECT_NE(file.find("ModelsIni=" + maps + "/Models.ini\r\n"), std::string::npos) << "the folder's own bytes";
    EXPECT_NE(file.find("Item0=" + maps + "\r\n"), std::string::npos);

    // This resets the globals so that PreviewDir, ModelsIni and SaveResultsDir are checked as read
    // from the file, not as left by the lines above.
    ResetSettingsToDefaults();
    FakeWindow loaded;
    LoadSettingsFrom(Ini(), &loaded);
    EXPECT_EQ(loaded.history, (std::vector<std::string>{maps, maps + "/Листы", twinUtf8}));
    EXPECT_EQ(loaded.dirs[1], maps);
    EXPECT_EQ(loaded.dirs[2], maps + "/Листы");
    EXPECT_EQ(PreviewDir, maps);
    EXPECT_EQ(ModelsIni, maps + "/Models.ini");
    EXPECT_EQ(SaveResultsDir, maps + "/Out");
    ASSERT_TRUE(SaveSettingsTo(Ini(), &loaded));
    // The loaded history names the UTF-8 twin, yet the file comes out unchanged. So the UTF-8
    // folder is written with the same bytes the Windows-1251 spelling had.
    EXPECT_EQ(dir.Read("Tessamorin.ini"), file) << "saved again as it was";
}

// A comma locale parses "0,75" but rejects "2.5", leaving MaxFrameError at its default of 4, while
// "300" has no separator and loads. Saving uses the comma too and writes 4 without decimals.
TEST_F(SettingsFileTest, SinglesUseTheLocaleDecimalSeparator) {
    TLocaleSettings comma;
    comma.DecimalSeparator = ',';
    SetLocaleSettings(comma);
    WriteIni("[Params]\r\nRotateMinAng=0,75\r\nMaxFrameError=2.5\r\nDefaultResolution=300\r\n");
    LoadSettingsFrom(Ini(), nullptr);
    EXPECT_EQ(RotateMinAng, 0.75f);
    EXPECT_EQ(MaxFrameError, 4.0f);  // "2.5" is not a number in this locale: default kept
    EXPECT_EQ(DefaultResolution, 300.0f);
    ASSERT_TRUE(SaveSettingsTo(Ini(), nullptr));
    const std::string saved = dir.Read("Tessamorin.ini");
    EXPECT_NE(saved.find("RotateMinAng=0,75\r\n"), std::string::npos);
    EXPECT_NE(saved.find("MaxFrameError=4\r\n"), std::string::npos);
}

// Values that would size, index or divide are limited on loading; the
// choices the run checks itself stay as read, however far out of range, and
// are saved back as they were.
TEST_F(SettingsFileTest, LoadedValuesAreBroughtIntoRangeOnlyWhereNothingElseChecks) {
    WriteIni(
        "[Interface]\r\nMaxSaveDirs=0\r\nTabVisible=7\r\nFilter1=-4\r\nFilter2=99\r\nPreviewZoom=12\r\n"
        "PreviewWindowState=1\r\nPreviewInfoPnlWidth=10\r\nPreviewDirsPnlHeight=-5\r\n"
        "PreviewFileCntrPnlWidth=2147483644\r\n"
        "[Params]\r\nJpegQuality=300\r\nConvertFormat=7\r\nOrientSC=99\r\nSaveNomenCrdsFmt=3\r\n"
        "RenameMode=4\r\nSaveResultMode=9\r\nDefaultResolution=0\r\nModelsIni=\r\nPrefix=\r\n"
        "RotateMinAng=-1\r\nMaxFrameError=-1\r\nFirstPntX=-3\r\nAfterHandsOrientWait=-20\r\n");
    FakeWindow w;
    LoadSettingsFrom(Ini(), &w);
    // MaxSaveDirs=0 is raised to 1.
    EXPECT_EQ(MaxSaveDirs, 1);
    EXPECT_EQ(w.page, 1);
    EXPECT_EQ(w.filter[1], 0);
    EXPECT_EQ(w.filter[2], 4);
    // PreviewZoom=12 is capped at 8.
    EXPECT_EQ(PreviewZoom, 8);
    // PreviewWindowState=1 loads as 0 here, and 5 loads as 2 in the second file.
    EXPECT_EQ(PreviewWindowState, 0);
    // Both panel sizes below 50 (10 and -5) become 50.
    EXPECT_EQ(PreviewInfoPnlWidth, 50);
    EXPECT_EQ(PreviewDirsPnlHeight, 50);
    // 2147483644 is capped at 100000.
    EXPECT_EQ(PreviewFileCntrPnlWidth, 100000);
    EXPECT_EQ(JpegQuality, 44);  // the low 8 bits of 300
    // A negative RotateMinAng, MaxFrameError or FirstPntX is replaced by its default (0.5, 4, 28)
    // rather than clamped. A negative AfterHandsOrientWait is clamped to 0.
    EXPECT_EQ(RotateMinAng, 0.5f);
    EXPECT_EQ(MaxFrameError, 4.0f);
    EXPECT_EQ(FirstPntX, 28);
    EXPECT_EQ(AfterHandsOrientWait, 0);
    EXPECT_EQ(ConvertFormat, 7);
    EXPECT_EQ(OrientSC, 99);
    EXPECT_EQ(SaveNomenCrdsFmt, 3);
    EXPECT_EQ(RenameMode, 4);
    EXPECT_EQ(SaveResultMode, 9);
    // A zero resolution and an empty ModelsIni fall back to their defaults, but an empty Prefix is
    // kept as empty.
    EXPECT_EQ(DefaultResolution, 200.0f);
    EXPECT_EQ(ModelsIni, HomeDirectory() + "Models.ini");
    EXPECT_EQ(Prefix, "");
    ASSERT_TRUE(SaveSettingsTo(Ini(), &w));
    const std::string saved = dir.Read("Tessamorin.ini");
    for (const char* kept : {"ConvertFormat=7\r\n", "OrientSC=99\r\n", "SaveNomenCrdsFmt=3\r\n", "RenameMode=4\r\n",
                             "SaveResultMode=9\r\n"})
        EXPECT_NE(saved.find(kept), std::string::npos) << kept;

    // A second file tests the other ends of the ranges. It is loaded into the same window and
    // globals without a reset, so every value checked below comes from this file.
    WriteIni("[Interface]\r\nTabVisible=-3\r\nPreviewWindowState=5\r\n[Params]\r\nJpegQuality=0\r\n"
             "RotateMinAng=90.5\r\nMaxFrameError=0\r\nFirstPntY=1001\r\nAfterHandsOrientWait=2147483647\r\n");
    LoadSettingsFrom(Ini(), &w);
    EXPECT_EQ(w.page, 0);
    // Values going the other way: TabVisible=-3 gives page 0, JpegQuality=0 is raised to 1, and
    // RotateMinAng=90.5 and FirstPntY=1001 go back to their defaults.
    EXPECT_EQ(PreviewWindowState, 2);
    EXPECT_EQ(JpegQuality, 1);
    EXPECT_EQ(RotateMinAng, 0.5f);
    // MaxFrameError=0 is kept, so zero is in its range although a negative value is not.
    EXPECT_EQ(MaxFrameError, 0.0f);
    EXPECT_EQ(FirstPntY, 35);
    // 2147483647 is capped at 60000.
    EXPECT_EQ(AfterHandsOrientWait, 60000);
}

// What one value in the file becomes, and that saving it and loading
// again gives the same settings (compared as values, as the settings fuzz
// target compares them): a value outside its range, a number that is none,
// a text the file cannot give back or no path can be, keeps its default.
TEST_F(SettingsFileTest, EveryValueLoadsSavesAndLoadsTheSame) {
    const std::string home = HomeDirectory();
    // A text of exactly kMaxSettingTextBytes bytes is the longest accepted; one byte more makes
    // ModelsIni fall back to its default.
    const std::string longest(kMaxSettingTextBytes, 'a');
    // Each row's file is written as raw bytes, not converted from UTF-8, so the row can hold
    // control bytes, a NUL or a byte-order mark exactly.
    const struct {
        const char* what;
        std::string file;
        std::function<void()> check;
    } rows[] = {
        {"a negative zero", "[Params]\r\nMaxFrameError=-0\r\n", [] { EXPECT_EQ(MaxFrameError, 0.0f); }},
        {"two signs", "[Params]\r\nCropTop=--5\r\n", [] { EXPECT_EQ(CropTop, 25); }},
        {"a plus and a minus", "[Params]\r\nJpegQuality=+-7\r\n", [] { EXPECT_EQ(JpegQuality, 75); }},
        {"a sign after 0x", "[Interface]\r\nPreviewZoom=0x-1\r\n", [] { EXPECT_EQ(PreviewZoom, 4); }},
        {"a sign after $", "[Params]\r\nOrientSC=$-10\r\n", [] { EXPECT_EQ(OrientSC, 0); }},
        {"a resolution shown as 0.0", "[Params]\r\nDefaultResolution=1e-30\r\n",
         [] { EXPECT_EQ(DefaultResolution, 200.0f); }},
        {"a resolution just below 0.05", "[Params]\r\nDefaultResolution=0.0499\r\n",
         [] { EXPECT_EQ(DefaultResolution, 200.0f); }},
        {"a resolution shown as 0.1", "[Params]\r\nDefaultResolution=0.05\r\n",
         [] { EXPECT_EQ(DefaultResolution, 0.05f); }},
        {"a tiny error, shown as 0.0 and in range", "[Params]\r\nMaxFrameError=1e-30\r\n",
         [] { EXPECT_EQ(MaxFrameError, 1e-30f); }},
        {"a control byte in the suffix", "[Params]\r\nPrefix=a\x01" "b\r\n", [] { EXPECT_EQ(Prefix, "r"); }},
        {"a control byte in the models file", "[Params]\r\nModelsIni=/tmp/M\x1Fodels.ini\r\n",
         [home] { EXPECT_EQ(ModelsIni, home + "Models.ini"); }},
        {"an escape in the result folder", "[Params]\r\nSaveResultsDir=/tmp/\x1B[1mOut\r\n",
         [home] { EXPECT_EQ(SaveResultsDir, home + "Out"); }},
        {"a NUL after an existing folder", "[Interface]\r\nPreviewDir=" + dir.Path() + std::string("\0x", 2) + "\r\n",
         [home] { EXPECT_EQ(PreviewDir, home); }},
        {"a path of 1 MB", "[Params]\r\nSaveResultsDir=/tmp/" + std::string(1 << 20, 'a') + "\r\n",
         [home] { EXPECT_EQ(SaveResultsDir, home + "Out"); }},
        {"a path one byte longer than any", "[Params]\r\nModelsIni=" + longest + "a\r\n",
         [home] { EXPECT_EQ(ModelsIni, home + "Models.ini"); }},
        {"the longest path", "[Params]\r\nModelsIni=" + longest + "\r\n",
         [longest] { EXPECT_EQ(ModelsIni, longest); }},
        {"a byte-order mark before the first header", "\xEF\xBB\xBF[Interface]\r\nMaxSaveDirs=7\r\n",
         [] { EXPECT_EQ(MaxSaveDirs, 7); }},
    };
    // For every row, the loop resets, loads the row's file, and checks the value the row is about.
    // It then takes a snapshot of all settings, saves, resets, loads the saved file and compares
    // with the snapshot.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ResetSettingsToDefaults();
        dir.Write("Tessamorin.ini", row.file);
        FakeWindow w;
        LoadSettingsFrom(Ini(), &w);
        row.check();
        // The snapshot is compared as values. So "1e-30", shown as 0.0, must still come back as
        // the same float after a save and load.
        const std::vector<settings_values::TSetting> loaded = settings_values::SettingsNow();
        // A file that is no ini text (a control byte) is never rewritten:
        // those settings go into a new one.
        const std::string saved = IsIniText(row.file) ? Ini() : dir.File("Saved.ini");
        ASSERT_TRUE(SaveSettingsTo(saved, &w));
        const std::string text = ReadFileBytes(saved);
        // When find and rfind give the same position, the saved text has at most one [Interface]
        // header. This holds even for the row whose header follows a byte-order mark.
        EXPECT_EQ(text.find("[Interface]"), text.rfind("[Interface]")) << "one section of each name";
        ResetSettingsToDefaults();
        FakeWindow again;
        LoadSettingsFrom(saved, &again);
        EXPECT_EQ(settings_values::SettingsNow(), loaded);
    }
}

TEST_F(SettingsFileTest, DirectoryHistoryAndDirectories) {
    fs::create_directories(dir.File("h0"));
    fs::create_directories(dir.File("h2"));
    fs::create_directories(dir.File("many"));
    fs::create_directories(dir.File("full"));
    // 301 files is one more than Dir1 restores; the "full" folder below has exactly 300 and is
    // restored.
    for (int i = 0; i < 301; ++i) dir.Write("many/f" + std::to_string(i), "");
    for (int i = 0; i < 300; ++i) dir.Write("full/f" + std::to_string(i), "");
    // Item1 is left out on purpose, so Item2 comes after a gap.
    WriteIni("[Interface]\r\nItem0=" + dir.File("h0") + "\r\nItem2=" + dir.File("h2") + "\r\nDir1=" +
             dir.File("many") + "\r\nDir2=" + dir.File("many") + "\r\n");
    FakeWindow w;
    LoadSettingsFrom(Ini(), &w);
    EXPECT_EQ(w.history, std::vector<std::string>{dir.File("h0")});  // Item1 missing ends the list
    EXPECT_EQ(w.dirs[1], "");                                         // 301 files: not restored
    EXPECT_EQ(w.dirs[2], dir.File("many"));                           // no limit for Dir2

    // Unlike a missing key, a missing folder does not end the list: Item1 is still read after
    // Item0 is skipped.
    WriteIni("[Interface]\r\nItem0=" + dir.File("gone") + "\r\nItem1=" + dir.File("h2") + "\r\nDir1=" +
             dir.File("full") + "\r\n");
    // The same window is reused, and its history is replaced, not appended to.
    LoadSettingsFrom(Ini(), &w);
    EXPECT_EQ(w.history, std::vector<std::string>{dir.File("h2")});  // a missing directory is skipped
    EXPECT_EQ(w.dirs[1], dir.File("full"));
}

TEST_F(SettingsFileTest, ShorterHistoryLeavesNoStaleItems) {
    fs::create_directories(dir.File("a"));
    fs::create_directories(dir.File("b"));
    FakeWindow w;
    // The first save writes Item0 to Item2; the second save must remove the keys its shorter
    // history no longer uses.
    w.history = {dir.File("a"), dir.File("b"), dir.File("a")};
    ASSERT_TRUE(SaveSettingsTo(Ini(), &w));
    w.history = {dir.File("b")};
    ASSERT_TRUE(SaveSettingsTo(Ini(), &w));
    FakeWindow loaded;
    LoadSettingsFrom(Ini(), &loaded);
    EXPECT_EQ(loaded.history, std::vector<std::string>{dir.File("b")});
    // The check looks at the file itself, not just the loaded list, because a stale Item1 would
    // also be caught if loading merely ignored it.
    EXPECT_EQ(dir.Read("Tessamorin.ini").find("Item1"), std::string::npos);
}

TEST_F(SettingsFileTest, UnwritableFileShowsItsFullPathAndGoesOn) {
    // A directory in the way of the file cannot be replaced, whatever the
    // rights the tests run with.
    fs::create_directory(Ini());
    std::string text, caption;
    SetMessageBoxHook([&](const std::string& t, const std::string& c, TMsgDlgType, unsigned buttons) {
        text = t;
        caption = c;
        // The failure box offers only an OK button.
        EXPECT_EQ(buttons, static_cast<unsigned>(mbOK));
        return static_cast<int>(mrOk);
    });
    EXPECT_FALSE(SaveSettingsTo(Ini(), nullptr));
    EXPECT_EQ(text, "Невозможно записать файл настроек: " + Ini());
    EXPECT_EQ(caption, "Внимание");
}

// A settings file that is a pipe or a device would block the start when
// read, and writing would put a file in its place: the start goes on with
// the defaults, and closing says it cannot write the file and leaves it.
TEST_F(SettingsFileTest, NoRegularFileGivesTheDefaultsAndIsNotReplaced) {
    // A named pipe has no writer here, so opening it for reading as an ordinary file would block
    // the test.
    ASSERT_EQ(::mkfifo(Ini().c_str(), 0600), 0);
    std::vector<std::string> texts;
    SetMessageBoxHook([&](const std::string& t, const std::string&, TMsgDlgType, unsigned) {
        texts.push_back(t);
        return static_cast<int>(mrOk);
    });
    FakeWindow w;
    // CropTop is set to a value no file gives, so any read or reset during loading would show.
    CropTop = 7;
    LoadSettingsFrom(Ini(), &w);
    EXPECT_EQ(CropTop, 7) << "nothing read";
    EXPECT_TRUE(texts.empty()) << "loading reports nothing";

    EXPECT_FALSE(SaveSettingsTo(Ini(), &w));
    EXPECT_EQ(texts, std::vector<std::string>{"Невозможно записать файл настроек: " + Ini()});
    // The pipe is still a pipe after the failed save, so it was not replaced by a regular file.
    EXPECT_TRUE(fs::is_fifo(Ini()));
}
