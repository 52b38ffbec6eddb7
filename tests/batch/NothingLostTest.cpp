// Nothing is lost: whatever goes wrong with one file, every source is still
// intact afterwards (byte for byte) or its result is complete, and the run
// goes on with the next file.
#include "batch/BatchMessages.h"
#include "batch/ImageStepMessages.h"
#include "batch/ResultFiles.h"
#include "core/Format.h"
#include "core/MessageTable.h"
#include "tests/batch/ImageRunSupport.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class NothingLost : public ImageRunTest {
protected:
    std::string Bytes(const std::string& path) const { return ReadFile(path); }

    // A complete result: it opens, and its frame lands on the ground through
    // the orientation stored for it.
    void ExpectCompleteResult(const std::string& path, const std::string& nomenclature) {
        ASSERT_TRUE(fs::exists(path)) << path;
        TOrientation t;
        ASSERT_TRUE(StoredOrientation(path, ModelsIni, t)) << path;
        const TFrameCheck check = CheckOrientedResult(path, t, GroundCornersOf(nomenclature));
        EXPECT_TRUE(check.FrameFound) << path;
        EXPECT_LE(check.WorstMetres, MaxFrameError) << path;
    }

    // No temporary file is left in Dir.
    void ExpectNoLeftovers(const std::string& dirPath, size_t files) {
        size_t count = 0;
        for (const auto& entry : fs::directory_iterator(dirPath)) {
            EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
            if (entry.is_regular_file()) ++count;
        }
        EXPECT_EQ(count, files) << dirPath;
    }

    int Processed() const {
        return static_cast<int>(std::count_if(log.begin(), log.end(), [](const std::string& l) {
            return l.find("Обрабатывается файл:") != std::string::npos;
        }));
    }
};

TScanSpec Sheet(const std::string& nomenclature, double skew, double dpi = 200) {
    return {.Nomenclature = nomenclature, .Dpi = dpi, .Skew = skew};
}

}  // namespace

// Results in place, renamed by the nomenclature, rotated and moved: a
// corrupt scan and a name without a nomenclature stay as they were; a result
// whose name is another scan of the list takes a numbered name instead of
// overwriting it; scans saved over themselves are replaced by complete
// results and never deleted.
TEST_F(NothingLost, ResultsInPlaceNeverOverwriteAnotherScanOfTheList) {
    ProcessImages = RotateImages = CropImages = true;
    RenameImages = true;
    RenameMode = 0;
    DeleteSourceFiles = true;
    const std::string corrupt = scans + "M-34-37-А-а-3.tif";
    dir.Write("Maps/Scans/M-34-37-А-а-3.tif", std::string("II*\0", 4) + std::string(300, '\x7f'));
    const std::string unnamed = Scan("scan_017.bmp", Sheet("M-34-37-А-а-1", 0.6));
    const std::string lower = Scan("m-34-37-а-а-2.bmp", Sheet("M-34-37-А-а-2", 1.3));    // renamed to the next one
    const std::string other = Scan("M-34-37-А-а-2.bmp", Sheet("M-34-37-А-а-2", -2.1));   // a different scan
    const std::string self = Scan("M-34-37-А-а-1.bmp", Sheet("M-34-37-А-а-1", 2.4));
    const std::string corruptBytes = Bytes(corrupt), unnamedBytes = Bytes(unnamed), otherBytes = Bytes(other);

    RunImages({corrupt, unnamed, lower, other, self});

    EXPECT_EQ(Processed(), 5);
    EXPECT_EQ(Bytes(corrupt), corruptBytes);
    EXPECT_EQ(Bytes(unnamed), unnamedBytes);
    // The renamed scan did not overwrite the other one before its turn: it
    // was saved under a numbered name, and its source was deleted only then.
    const std::string numbered = scans + "M-34-37-А-а-2(1).bmp";
    EXPECT_TRUE(Logged(Format(MessageText(msgDestinationInUseFmt), {other})));
    EXPECT_FALSE(fs::exists(lower));
    ExpectCompleteResult(numbered, "M-34-37-А-а-2");
    // The other scan and the last one were rotated over themselves: complete
    // results, not deleted although moving was asked for.
    EXPECT_NE(Bytes(other), otherBytes);
    ExpectCompleteResult(other, "M-34-37-А-а-2");
    ExpectCompleteResult(self, "M-34-37-А-а-1");
    ASSERT_EQ(results.size(), 5u);
    EXPECT_EQ(results[2].Path, numbered);
    EXPECT_EQ(results[3].Path, other);
    EXPECT_EQ(results[4].Path, self);
    ExpectNoLeftovers(scans, 5);
}

// A destination directory that cannot be made (a file stands where it
// should be): saving, moving and copying fail, the sources stay as they
// were, no orientation is stored for results that do not exist, and the run
// goes on with the next file.
TEST_F(NothingLost, UnwritableDestinationLeavesTheSourcesIntact) {
    dir.Write("blocker", "a file, not a directory");
    SaveResultsDir = dir.Path() + "blocker/Out";
    SaveInOrigPlace = false;
    DeleteSourceFiles = true;
    const std::string a = Scan("M-34-37-А-а-1.bmp", Sheet("M-34-37-А-а-1", 1.1, 150));
    const std::string b = Scan("M-34-37-А-а-2.jpg", Sheet("M-34-37-А-а-2", -0.7, 150));
    const std::string aBytes = Bytes(a), bBytes = Bytes(b);

    // Moving (orientation only), then saving (rotation and conversion).
    for (bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "move");
        ProcessImages = RotateImages = ConvertImages = save;
        ConvertFormat = 2;
        log.clear();
        RunImages({a, b});
        EXPECT_EQ(Processed(), 2);
        EXPECT_EQ(Bytes(a), aBytes);
        EXPECT_EQ(Bytes(b), bBytes);
        ASSERT_EQ(results.size(), 2u);
        for (const TWorkEntry& r : results) EXPECT_EQ(r.Flags, rfError);
        EXPECT_EQ(results[0].Path, a);
        EXPECT_EQ(results[1].Path, b);
        EXPECT_TRUE(fileOps.empty());
        EXPECT_EQ(std::count(log.begin(), log.end(), MessageText(msgNoResultForOrientation)), 2);
        const std::string failed = save ? Format(MessageText(65294), {dir.Path() + "blocker/Out/M-34-37-А-а-1.tif"})
                                        : Format(MessageText(msgMoveErrorFmt), {dir.Path() + "blocker/Out/M-34-37-А-а-1.bmp"});
        EXPECT_TRUE(Logged(failed)) << failed;
    }
    EXPECT_FALSE(fs::exists(ModelsIni)) << "nothing was oriented";
}

// A failed copy leaves the current path at the source: the orientation is
// not written under the name of a file that does not exist.
TEST_F(NothingLost, FailedCopyStoresNoOrientationForTheMissingResult) {
    dir.Write("blocker", "x");
    SaveResultsDir = dir.Path() + "blocker";
    SaveInOrigPlace = false;
    const std::string a = Scan("M-34-37-А-а-1.bmp", Sheet("M-34-37-А-а-1", 1.1, 150));

    RunImages({a});

    EXPECT_TRUE(Logged(Format(MessageText(msgCopyErrorFmt), {dir.Path() + "blocker/M-34-37-А-а-1.bmp"})));
    EXPECT_TRUE(Logged(MessageText(msgNoResultForOrientation)));
    EXPECT_FALSE(fs::exists(ModelsIni));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].Path, a);
}

// Moving into a results directory that is the scans' directory under
// another name: the result is the source itself, which is kept.
TEST_F(NothingLost, ResultThatIsTheSourceUnderAnotherNameIsNotDeleted) {
    fs::create_directory_symlink(scans, dir.Path() + "Alias");
    SaveResultsDir = dir.Path() + "Alias";
    SaveInOrigPlace = false;
    ProcessImages = RotateImages = true;
    DeleteSourceFiles = true;
    const std::string a = Scan("M-34-37-А-а-1.bmp", Sheet("M-34-37-А-а-1", 1.6));

    RunImages({a});

    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].Path, dir.Path() + "Alias/M-34-37-А-а-1.bmp");
    EXPECT_FALSE(Logged(MessageText(msgSourceDeleted)));
    ExpectCompleteResult(results[0].Path, "M-34-37-А-а-1");
    ExpectNoLeftovers(scans, 1);
}

// A writer that fails part-way leaves the file it was to replace as it was,
// and no temporary file behind.
TEST_F(NothingLost, FailedSaveKeepsTheFileItWasToReplace) {
    // A 16-bit BMP cannot become a JPEG: the writer fails after it started.
    std::string bmp = std::string("BM") + std::string(12, '\0');
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<char>(v >> (8 * i));
    };
    put32(10, 54);
    bmp += std::string(40, '\0');
    put32(14, 40), put32(18, 4), put32(22, 2);
    bmp[26] = 1, bmp[28] = 16;
    bmp += std::string(16, '\x55');
    put32(2, static_cast<uint32_t>(bmp.size()));
    dir.Write("Maps/Scans/sixteen.bmp", bmp);
    const std::string target = scans + "target.jpg";
    dir.Write("Maps/Scans/target.jpg", "the old result");
    TRaster raster;
    raster.LoadFromFile(scans + "sixteen.bmp");
    ASSERT_EQ(raster.BitCount(), 16);

    EXPECT_ANY_THROW(raster.SaveToFile(target, ftJpeg, 75));

    EXPECT_EQ(Bytes(target), "the old result");
    ExpectNoLeftovers(scans, 2);
}

// The scan changes while the run works on it (a scanner still writing it,
// the operator saving an edit): its result holds what was read before, so a
// move by a save keeps the changed source and says why.
TEST_F(NothingLost, SourceChangedDuringTheRunIsNotDeleted) {
    ProcessImages = RotateImages = true;
    DeleteSourceFiles = true;
    SaveInOrigPlace = false;
    const std::string a =
        Scan("M-34-37-А-а-1.bmp", {.Nomenclature = "M-34-37-А-а-1", .Scale = 25000, .Dpi = 100, .Skew = 1.2});
    const std::string newer = "the scan as the scanner finished it";
    onLog = [&](const std::string& line) {
        if (line == MessageText(msgFrameFound)) dir.Write("Maps/Scans/M-34-37-А-а-1.bmp", newer);
    };

    RunImages({a});

    EXPECT_EQ(Bytes(a), newer);
    EXPECT_FALSE(Logged(MessageText(msgSourceDeleted)));
    EXPECT_TRUE(Logged(MessageText(msgSourceChangedKept)));
    // The result was made and oriented all the same (Qt decodes it).
    ASSERT_EQ(results.size(), 1u);
    TOrientation t;
    EXPECT_TRUE(StoredOrientation(results[0].Path, ModelsIni, t));
    EXPECT_FALSE(QImage(QString::fromStdString(results[0].Path)).isNull());
}

// Results converted to TIFF under the scans' own names, in place or in a
// results folder that is the scans' folder under another name (a symbolic
// link): a page whose frame is not found is not written over its original
// (it would become a lossy, uncropped copy without orientation); the sheet
// beside it is replaced by its complete result.
TEST_F(NothingLost, AFailedPageInPlaceKeepsItsOriginal) {
    ProcessImages = RotateImages = CropImages = ConvertImages = true;
    ConvertFormat = 2;  // tiled JPEG TIFF
    RenameImages = false;
    ReplaceFiles = true;
    fs::create_directory_symlink(scans, dir.Path() + "Alias");
    for (const bool inPlace : {true, false}) {
        SCOPED_TRACE(inPlace ? "in place" : "results folder linked to the scans' folder");
        SaveInOrigPlace = inPlace;
        SaveResultsDir = dir.Path() + "Alias";
        log.clear();
        const std::string page =
            Scan("M-34-37-А-а-1.tif", {.Nomenclature = "M-34-37-А-а-1", .Scale = 25000, .Dpi = 150, .Frame = false});
        const std::string sheet =
            Scan("M-34-37-А-а-2.tif", {.Nomenclature = "M-34-37-А-а-2", .Scale = 25000, .Dpi = 150, .Skew = 1.2});
        const std::string pageBytes = Bytes(page), sheetBytes = Bytes(sheet);

        RunImages({page, sheet});

        EXPECT_TRUE(Bytes(page) == pageBytes) << "the failed page's original was replaced";
        EXPECT_TRUE(Logged("Исходный файл не заменен результатом: при обработке файла произошли ошибки"));
        EXPECT_NE(Bytes(sheet), sheetBytes);
        ExpectCompleteResult(sheet, "M-34-37-А-а-2");
        ASSERT_EQ(results.size(), 2u);
        EXPECT_EQ(results[0].Flags & rfError, rfError);
        ExpectNoLeftovers(scans, 2);
    }
}

// Another scan takes the measured one's name between the steps that
// measured it and the step that hands it on (a scanner station writing the
// next batch under the same names): the file is refused with its message,
// and it is neither copied, moved, replaced, removed nor oriented.
TEST_F(NothingLost, SourceReplacedAfterMeasuringIsRefused) {
    const struct {
        const char* Name;
        int Step;  // the step before which the scan is replaced
        bool Move, InPlace, Save;
        int StepMessage;  // the step's own failure, with the destination (0: none)
        int Message;      // the line that says why
    } cases[] = {
        {"copy", stepCopyMove, false, false, false, msgCopyErrorFmt, msgSourceChangedRefusedFmt},
        {"move", stepCopyMove, true, false, false, msgMoveErrorFmt, msgSourceChangedRefusedFmt},
        {"orientation of the scan in place", stepOrientData, false, true, false, 0, msgSourceChangedUnorientedFmt},
        {"save in place", stepSave, true, true, true, msgFileSaveErrorFmt, msgSourceChangedRefusedFmt},
    };
    const TScanSpec measured{.Nomenclature = "M-34-37-А-а-1", .Scale = 25000, .Dpi = 100, .Skew = 1.2};
    const TScanSpec next{.Nomenclature = "M-34-37-А-а-1", .Scale = 25000, .Dpi = 90, .Skew = -0.4};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        DeleteSourceFiles = c.Move;
        SaveInOrigPlace = c.InPlace;
        ProcessImages = RotateImages = c.Save;
        fs::remove_all(scans);
        fs::remove_all(SaveResultsDir);
        fs::remove(ModelsIni);
        fs::create_directories(scans);
        const std::string a = Scan("M-34-37-А-а-1.bmp", measured);
        std::string nextBytes;
        extensions = TBatchExtensions{};
        InstallImageSteps(extensions);
        extensions.HandOver = [this](TBatchRun& run) { results = run.WorkList; };
        const TStepBody body = extensions.StepBodies[c.Step];
        extensions.StepBodies[c.Step] = [&, body](TBatchRun& run) {
            fs::remove(a);
            WriteSheetScan(a, next);
            nextBytes = Bytes(a);
            return body(run);
        };
        log.clear();
        fileOps.clear();

        RunImages({a});

        ASSERT_FALSE(nextBytes.empty()) << "the hook ran";
        EXPECT_TRUE(Logged(Format(MessageText(c.Message), {a})));
        const std::string dest = (c.InPlace ? scans : SaveResultsDir + "/") + "M-34-37-А-а-1.bmp";
        if (c.StepMessage) {
            EXPECT_TRUE(Logged(Format(MessageText(c.StepMessage), {dest}))) << dest;
        }
        EXPECT_EQ(Bytes(a), nextBytes) << "the other scan stays as it is";
        EXPECT_FALSE(fs::exists(SaveResultsDir)) << "nothing copied or moved";
        EXPECT_FALSE(Logged(MessageText(msgSourceDeleted)));
        EXPECT_TRUE(fileOps.empty());
        EXPECT_FALSE(fs::exists(ModelsIni)) << "no orientation stored";
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].Path, a);
        EXPECT_EQ(results[0].Flags, rfError);
        ExpectNoLeftovers(scans, 1);
    }
}
