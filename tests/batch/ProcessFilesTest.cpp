// The frame of the batch run: header, numbered file lines, summary, closing
// lines, stop, progress, skip versus failure, and the seams for the image
// steps, the hand-over and the DMF map.
#include "batch/BatchLog.h"
#include "batch/ProcessFiles.h"
#include "core/Errors.h"
#include "core/Exception.h"
#include "tests/batch/BatchTestSupport.h"

#include <algorithm>

namespace {

// Extensions whose image steps succeed (or do what a test tells them), and
// which remember what the run asked of them.
struct FakeImageSteps {
    TBatchExtensions ext;
    std::vector<int> ran;  // steps run, in order
    int prepared = 0, finishedFiles = 0, released = 0, handedOver = 0;
    std::vector<std::string> handedPaths;
    std::vector<int32_t> handedFlags;
    std::vector<std::string> handedMessages;

    FakeImageSteps() {
        for (int s = stepLoad; s < kStepCount; ++s)
            ext.StepBodies[static_cast<size_t>(s)] = [this, s](TBatchRun& run) {
                ran.push_back(s);
                run.Steps[s].Succeeded = true;
                return TStepEnd::Ran;
            };
        ext.PrepareRun = [this](TBatchRun&) { ++prepared; };
        ext.FinishFile = [this](TBatchRun&) { ++finishedFiles; };
        ext.ReleaseRun = [this](TBatchRun&) { ++released; };
        ext.HandOver = [this](TBatchRun& run) {
            ++handedOver;
            for (const auto& entry : run.WorkList) {
                handedPaths.push_back(entry.Path);
                handedFlags.push_back(entry.Flags);
            }
            handedMessages = run.PerFileMsgs;
        };
    }
};

std::vector<std::string> Tail(const std::vector<std::string>& lines, size_t n) {
    return {lines.end() - static_cast<std::ptrdiff_t>(std::min(n, lines.size())), lines.end()};
}

}  // namespace

// The fixture's clock gives 14:00:35 at the start and 14:02:11 at the end in every test, so the
// spent time is 96 seconds, printed as 0:01:36. File lines show the shortened path, while the
// error summary names the full path under the failed step.
TEST_F(BatchRunTest, LogOfTwoSelectedFilesFollowsTheExampleLineForLine) {
    const auto files = MakeScans({"M-34-001.tif", "scan_017.tif"});
    // No fake extensions here: the run uses the default TBatchExtensions, and only the steps
    // before the image steps do work.
    Run(files);
    const std::vector<std::string> expected = {
        "Обрабатываются файлы из списка",
        "Найдено файлов для обработки: 2",
        "Обработка начата в 14:00:35",
        kRule,
        "",
        "",
        "(1) Обрабатывается файл: /../Scans/M-34-001.tif",
        "Номенклатура распознана: M-34-001",
        "Координаты рамки записаны в файл: /../Scans/M-34-001 .dat",
        "",
        "(2) Обрабатывается файл: /../Scans/scan_017.tif",
        "Невозможно распознать номенклатуру",
        "",
        kRule,
        "Всего обработано растров: 2",
        "",
        "Произошли ошибки при:",
        "",
        "распознании номенклатуры",
        " (2) " + files[1],
        "",
        "Обработка закончена в 14:02:11",
        "Затрачено времени 0:01:36",
    };
    EXPECT_EQ(log, expected);
    // The frame file's name keeps a space before ".dat", as step 2 writes it beside the scan.
    EXPECT_TRUE(std::filesystem::exists(scans + "M-34-001 .dat"));
    EXPECT_TRUE(clipboard.empty()) << "the last file never reached step 2";
}

TEST_F(BatchRunTest, SearchedDirectoryNamesTheHeader) {
    const auto files = MakeScans({"M-34-37.tif"});
    // Passing the scanned directory as the third argument switches the header from the list line
    // to the directory line.
    Run(files, TBatchExtensions{}, scans);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "Поиск файлов в каталоге: " + scans);
    EXPECT_EQ(log[1], "Найдено файлов для обработки: 1");
}

// With both of these off, no step is enabled, so the run stops after its first line and reports no
// progress.
TEST_F(BatchRunTest, NoStepEnabledGivesOneLineAndNothingElse) {
    CalcFrameCoords = false;
    RenameImages = false;
    Run(MakeScans({"M-34-37.tif"}));
    EXPECT_EQ(log, std::vector<std::string>{"Нет заданий для выполнения, нажмите кнопку \"Установки\""});
    EXPECT_TRUE(progress.empty());
}

// An empty list gets a single line with the time in brackets, and no rule, summary or closing
// lines.
TEST_F(BatchRunTest, EmptyListGivesOneTimedLine) {
    Run({});
    EXPECT_EQ(log, std::vector<std::string>{"(14:00:35) Не найдено ни одного файла для обработки."});
    EXPECT_TRUE(progress.empty());
}

TEST_F(BatchRunTest, ProgressAddsAShareForEachExecutedStepAndTopsUpEveryFile) {
    // 3 files, 3 enabled steps: a step adds 101/3/3; the second file fails at
    // step 0, so its steps 1 and 2 are skipped and the top-up makes up for them.
    Run(MakeScans({"M-34-37.tif", "nothing.tif", "M-34-38.tif"}));
    // 101/3 is about 33.67 per file. The step shares accumulate to 11.22, 22.44 and 33.67, which
    // round to 11, 22 and 34. The top-up repeats 34 even though nothing is left to add. The failed
    // step 0 still adds its share (45). The top-up then lifts file two to 67.33, shown as 67.
    EXPECT_EQ(progress, (std::vector<int32_t>{11, 22, 34, 34, 45, 67, 79, 90, 101, 101}));
}

// With one file, each of the three steps is worth 33.67. Steps 0 and 1 report 34 and 67, the
// skipped step 2 adds nothing, and the file's top-up reports 101.
TEST_F(BatchRunTest, SkippedStepIsNeitherAFailureNorAProgressShare) {
    SaveNomenCrdsFmt = 7;  // step 2 skips with a message
    Run(MakeScans({"M-34-37.tif"}));
    EXPECT_NE(std::find(log.begin(), log.end(), "Неверно указан формат файла для сохранения координат"), log.end());
    EXPECT_EQ(std::find(log.begin(), log.end(), "Произошли ошибки при:"), log.end());
    EXPECT_EQ(progress, (std::vector<int32_t>{34, 67, 101}));
}

// The stop is requested when the rule under the header is logged. No file is reached, so
// PrepareRun is never called, and neither is ReleaseRun or HandOver.
TEST_F(BatchRunTest, StopAfterTheHeaderEndsTheRunBeforeAnyFile) {
    FakeImageSteps fake;
    onLog = [](const std::string& msg) {
        if (msg == kRule) RequestStop();
    };
    Run(MakeScans({"M-34-37.tif"}), fake.ext);
    const std::vector<std::string> tail = {"", "", kRule, "Выполнение прервано", "Всего обработано растров: 0", "",
                                           "Обработка закончена в 14:02:11", "Затрачено времени 0:01:36"};
    EXPECT_EQ(Tail(log, tail.size()), tail);
    EXPECT_EQ(fake.prepared, 0);
    EXPECT_EQ(fake.released, 0);
    EXPECT_EQ(fake.handedOver, 0);
}

// The stop lands inside file one. That file is not counted and reports no progress, but FinishFile
// and ReleaseRun still run once each. There is no hand-over and no Coords.asc.
TEST_F(BatchRunTest, StopDuringTheFirstFileCountsNoFileAndWritesNoRunFile) {
    SaveNomenCrdsFmt = 1;
    FakeImageSteps fake;
    onLog = [](const std::string& msg) {
        if (msg.rfind("(1) ", 0) == 0) RequestStop();
    };
    Run(MakeScans({"M-34-37.tif", "M-34-38.tif"}), fake.ext);
    const std::vector<std::string> expectedTail = {
        "(1) Обрабатывается файл: /../Scans/M-34-37.tif",
        "",
        kRule,
        "Выполнение прервано",
        "Всего обработано растров: 0",
        "",
        "Обработка закончена в 14:02:11",
        "Затрачено времени 0:01:36",
    };
    EXPECT_EQ(Tail(log, expectedTail.size()), expectedTail);
    EXPECT_FALSE(std::filesystem::exists(scans + "Coords.asc"));
    EXPECT_TRUE(progress.empty());
    EXPECT_EQ(fake.finishedFiles, 1) << "the stopped file is still cleaned up";
    EXPECT_EQ(fake.released, 1);
    EXPECT_EQ(fake.handedOver, 0);
}

TEST_F(BatchRunTest, StopDuringStepTwoOfTheLastFileIsSeenBeforeStepThree) {
    // The flag is read before every step index, enabled or not: the last file
    // is not counted and the run's ".asc" file is not written.
    SaveNomenCrdsFmt = 1;
    // Each file's step 2 logs this line once, so the second time it appears is inside the last
    // file.
    int queued = 0;
    onLog = [&queued](const std::string& msg) {
        if (msg == "Координаты рамки добавлены для записи" && ++queued == 2) RequestStop();
    };
    Run(MakeScans({"M-34-37.tif", "M-34-38.tif"}));
    EXPECT_NE(std::find(log.begin(), log.end(), "Всего обработано растров: 1"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "Выполнение прервано"), log.end());
    EXPECT_FALSE(std::filesystem::exists(scans + "Coords.asc"));
}

namespace {

// Orientation on, the run's ".asc" file, and step 11 requesting the stop,
// as the Stop button pressed during that step does.
void StopInStepEleven(FakeImageSteps& fake) {
    // Orientation enables step 11. Format 1 makes the run collect frames for Coords.asc, which
    // these tests look for.
    OrientRasters = true;
    SaveNomenCrdsFmt = 1;
    // Only step 11 is replaced; the other steps keep the fake's succeeding bodies. Succeeded is
    // still set, so the requested stop is the only difference from a normal run.
    fake.ext.StepBodies[stepOrientData] = [](TBatchRun& run) {
        RequestStop();
        run.Steps[stepOrientData].Succeeded = true;
        return TStepEnd::Ran;
    };
}

}  // namespace

// No check of the flag comes after step 11: a stop requested there finds
// the run complete. It writes the run file and hands over, and so does not
// call itself stopped, whatever the flag says afterwards.
TEST_F(BatchRunTest, StopInStepElevenOfTheLastFileStillWritesTheRunFileAndHandsOver) {
    FakeImageSteps fake;
    StopInStepEleven(fake);
    Run(MakeScans({"M-34-37.tif"}), fake.ext);
    EXPECT_TRUE(std::filesystem::exists(scans + "Coords.asc"));
    // The flag is left set after the run, yet the run wrote its file and logged no interruption.
    EXPECT_TRUE(StopRequested()) << "the flag stays for the run window";
    EXPECT_EQ(std::find(log.begin(), log.end(), "Выполнение прервано"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "Всего обработано растров: 1"), log.end());
    EXPECT_EQ(fake.handedOver, 1);
    // The last file's top-up still brings the bar to the full 101.
    EXPECT_EQ(progress.back(), 101);
}

// The same stop in an earlier file's step 11 is seen before the next file.
TEST_F(BatchRunTest, StopInStepElevenOfAnEarlierFileStopsBeforeTheNextFile) {
    FakeImageSteps fake;
    StopInStepEleven(fake);
    Run(MakeScans({"M-34-37.tif", "M-34-38.tif"}), fake.ext);
    const std::vector<std::string> closing = {"", kRule, "Выполнение прервано", "Всего обработано растров: 1"};
    // std::search needs these four lines to be adjacent: the stop is seen right after file one
    // closes, and file one is counted.
    EXPECT_NE(std::search(log.begin(), log.end(), closing.begin(), closing.end()), log.end());
    EXPECT_FALSE(std::filesystem::exists(scans + "Coords.asc"));
    EXPECT_EQ(fake.handedOver, 0);
}

TEST_F(BatchRunTest, ImageStepsRunInOrderWithTheirPreconditions) {
    // The file has no numbered line for the overview, so the expectations carry it: steps 0, 1 and
    // 2 run inside the batch code and never appear in fake.ran. Only the bodies from stepLoad on
    // are recorded, and the list shown comes from the first file alone.
    OrientRasters = true;  // enables 0, 1, 2, 3, 4, 5, 9 and 11 with the defaults
    FakeImageSteps fake;
    Run(MakeScans({"M-34-37.tif", "scan.tif"}), fake.ext);
    // The second file fails step 0, so step 1 is skipped; step 3 then needs
    // step 1 (enabled), and everything after it is skipped as well.
    EXPECT_EQ(fake.ran, (std::vector<int>{3, 4, 5, 9, 11}));
    EXPECT_EQ(fake.prepared, 1);
    EXPECT_EQ(fake.finishedFiles, 2);
    EXPECT_EQ(fake.released, 1);
    EXPECT_EQ(fake.handedOver, 1);
    // There is one flag per work-list entry: 0 for the first file and rfError for the second,
    // which failed step 0.
    EXPECT_EQ(fake.handedFlags, (std::vector<int32_t>{0, rfError}));
    ASSERT_EQ(fake.handedMessages.size(), 2u);
    // A file's recorded messages are joined with "\r\n" into one hand-over entry.
    EXPECT_EQ(fake.handedMessages[0],
              "Номенклатура распознана: M-34-37\r\nКоординаты рамки записаны в файл: /../Scans/M-34-37 .dat");
    EXPECT_EQ(fake.handedMessages[1], "Невозможно распознать номенклатуру");
    EXPECT_EQ(progress.back(), 101);
}

// Only steps 3 and 10 run, once per file. The hand-over still gets one message per file, and here
// each is empty.
TEST_F(BatchRunTest, EveryFileHasAnEntryOfRecordedMessagesEvenWithoutAny) {
    // Conversion only: no step records anything for these files.
    OrientRasters = false;
    CalcFrameCoords = false;
    ProcessImages = true;
    ConvertImages = true;
    FakeImageSteps fake;
    Run(MakeScans({"a.tif", "b.tif", "c.tif"}), fake.ext);
    EXPECT_EQ(fake.ran, (std::vector<int>{3, 10, 3, 10, 3, 10}));
    EXPECT_EQ(fake.handedMessages, (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(fake.handedPaths.size(), 3u);
}

// The default extensions have no step bodies. The load step therefore fails with the
// unsupported-step message, and the file is listed under the load heading with its full path.
TEST_F(BatchRunTest, StepWithoutABodyFailsClearlyInsteadOfPretending) {
    OrientRasters = true;
    Run(MakeScans({"M-34-37.tif"}));
    EXPECT_NE(std::find(log.begin(), log.end(), "Ошибка при загрузке растра: этот этап не поддерживается программой"),
              log.end());
    const std::vector<std::string> summary = {"Произошли ошибки при:", "", "загрузке растра", " (1) " + scans + "M-34-37.tif", ""};
    auto at = std::search(log.begin(), log.end(), summary.begin(), summary.end());
    EXPECT_NE(at, log.end());
}

TEST_F(BatchRunTest, RaisedFailureAfterASuccessfulSearchLogsTheRaisedText) {
    OrientRasters = true;
    FakeImageSteps fake;
    // A frame search that finds the frame and then fails in the fit.
    fake.ext.StepBodies[stepFrameSearch] = [](TBatchRun&) -> TStepEnd {
        throw Exception("Вырожденная система уравнений");
    };
    Run(MakeScans({"M-34-37.tif"}), fake.ext);
    EXPECT_NE(std::find(log.begin(), log.end(), "Вырожденная система уравнений"), log.end());
    EXPECT_EQ(std::find(log.begin(), log.end(), "Нет ошибки"), log.end());
    const std::vector<std::string> summary = {"поиске рамки", " (1) " + scans + "M-34-37.tif"};
    EXPECT_NE(std::search(log.begin(), log.end(), summary.begin(), summary.end()), log.end());
    EXPECT_EQ(fake.ran, (std::vector<int>{3, 4})) << "steps 9 and 11 need the frame";
    // When the message has no '\n', rfind returns npos, npos + 1 wraps to 0, and the whole message
    // is compared.
    EXPECT_EQ(fake.handedMessages[0].substr(fake.handedMessages[0].rfind('\n') + 1), "Вырожденная система уравнений");
}

// With errNone the record holds no error, so the exception's text is returned. Any other code wins
// over the exception, with the file name filled in where its message takes one.
TEST(RaisedFailureText, ShowsTheRecordOnlyWhileItHoldsAnError) {
    const Exception raised("Деление на ноль");
    EXPECT_EQ(RaisedFailureText(errNone, "Tessamorin.img", raised), "Деление на ноль");
    EXPECT_EQ(RaisedFailureText(errProgramFileMissing, "Tessamorin.img", raised),
              "Не найден программный файл: Tessamorin.img");
    EXPECT_EQ(RaisedFailureText(errFrameNotFound, "Tessamorin.img", raised), "Рамка карты не найдена");
}

TEST_F(BatchRunTest, FailedUnlistedStepsPrintTheHeaderWithoutNamingThem) {
    OrientRasters = true;
    ProcessImages = true;
    RotateImages = true;
    CropImages = true;
    FakeImageSteps fake;
    // Returning Ran without setting Succeeded counts as a failure. Rotation has no heading in the
    // summary, so the header is followed directly by the closing lines.
    fake.ext.StepBodies[stepRotate] = [](TBatchRun&) { return TStepEnd::Ran; };  // fails
    Run(MakeScans({"M-34-37.tif"}), fake.ext);
    const std::vector<std::string> summary = {"Всего обработано растров: 1", "", "Произошли ошибки при:", "",
                                              "Обработка закончена в 14:02:11"};
    EXPECT_NE(std::search(log.begin(), log.end(), summary.begin(), summary.end()), log.end());
    // The handed-over flag still marks the file with rfError.
    EXPECT_EQ(fake.handedFlags, std::vector<int32_t>{rfError});
}

TEST_F(BatchRunTest, FileFailingTwoListedStepsIsNamedUnderEach) {
    OrientRasters = true;
    FakeImageSteps fake;
    // Like the other bodies below, this one fails. a.tif fails step 0, skips step 1 and so never
    // loads; only the second file is listed under loading.
    fake.ext.StepBodies[stepLoad] = [](TBatchRun&) { return TStepEnd::Ran; };
    fake.ext.StepBodies[stepCopyMove] = [](TBatchRun&) { return TStepEnd::Ran; };
    SearchFrameOnHandsOrient = false;
    TessamorinMode = false;  // manual: step 5 off, so step 9 runs without it
    // This body also returns without success.
    fake.ext.StepBodies[stepHandsOrient] = [](TBatchRun&) { return TStepEnd::Ran; };
    Run(MakeScans({"a.tif", "M-34-37.tif"}), fake.ext);
    // a.tif fails step 0, and step 9 still runs for it (no frame search to wait for).
    const std::string first = " (1) " + scans + "a.tif";
    const std::string line = " (2) " + scans + "M-34-37.tif";
    const std::vector<std::string> expected = {"распознании номенклатуры", first, "", "загрузке растра", line, "",
                                               "копировании/перемещении растра", first, line, ""};
    // A file failing several listed steps appears under each heading, in step order, with a blank
    // line closing each group.
    EXPECT_NE(std::search(log.begin(), log.end(), expected.begin(), expected.end()), log.end());
}

// Format 2 makes the run build its map through CreateCoordinateMap.
TEST_F(BatchRunTest, FailureOfTheUnguardedCollectionLeavesTheRunAfterItsClosingBlock) {
    SaveNomenCrdsFmt = 2;
    FakeImageSteps fake;
    struct BrokenMap : TCoordinateMap {
        void AddSheet(const std::string&, const TNomenclature&, const TPointsArray&) override {
            throw Exception("Не удалось открыть файл");
        }
        // Save succeeds, so only AddSheet fails.
        bool Save(const std::string&) override { return true; }
    };
    fake.ext.CreateCoordinateMap = [](TBatchRun&) { return std::make_unique<BrokenMap>(); };
    // AddSheet's exception leaves Run itself rather than being logged as a step failure. Before it
    // does, the closing block is written with no file counted and no interruption line. FinishFile
    // and ReleaseRun run once each, and there is no hand-over.
    try {
        Run(MakeScans({"M-34-37.tif", "M-34-38.tif"}), fake.ext);
        FAIL() << "the failure must reach the caller";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Не удалось открыть файл");
    }
    const std::vector<std::string> tail = {"", kRule, "Всего обработано растров: 0", "",
                                           "Обработка закончена в 14:02:11", "Затрачено времени 0:01:36"};
    EXPECT_EQ(Tail(log, tail.size()), tail);
    EXPECT_EQ(fake.finishedFiles, 1);
    EXPECT_EQ(fake.released, 1);
    EXPECT_EQ(fake.handedOver, 0);
}

TEST_F(BatchRunTest, DestinationDirectoryFollowsTheResultSettings) {
    SaveResultsDir = "/out/";
    const struct {
        // inPlace stands for SaveInOrigPlace and structure for SaveDirStructure; dest is the
        // expected result.
        bool inPlace, structure;
        const char* searchDir;
        const char* file;
        const char* dest;
    } cases[] = {
        {true, false, "", "/scans/a/x.tif", "/scans/a"},
        {true, true, "/scans", "/scans/a/x.tif", "/scans/a"},
        {false, false, "/scans", "/scans/a/x.tif", "/out"},
        {false, true, "", "/scans/a/x.tif", "/out"},
        {false, true, "/scans", "/scans/a/b/x.tif", "/out/a/b"},
        {false, true, "/scans/", "/scans/x.tif", "/out"},
        {false, true, "/scans", "/elsewhere/deep/x.tif", "/out"},
        {false, true, "/scans", "/scansion/x.tif", "/out"},
    };
    // Each case sets both globals before calling DestinationDir. Saving in place returns the
    // file's own folder whatever structure says. With structure on, the file's folder relative to
    // the searched one is appended: /scans/a/b/x.tif under /scans gives /out/a/b. A trailing slash
    // on the searched dir changes nothing. /scansion shares the text prefix but is not inside
    // /scans, so it goes to /out.
    for (const auto& c : cases) {
        SaveInOrigPlace = c.inPlace;
        SaveDirStructure = c.structure;
        // The extra text names the file and directory of a failing case.
        EXPECT_EQ(DestinationDir(c.file, c.searchDir), c.dest) << c.file << " in " << c.searchDir;
    }
}
