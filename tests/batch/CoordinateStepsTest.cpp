// Steps 0 to 2 of the batch run and the run's coordinate file: ".dat" files
// and the ".asc" list byte for byte (Windows-1251, CRLF, "." decimals under
// a comma locale), the coordinate systems, the clipboard, and the failures.
#include "batch/CoordinateSteps.h"
#include "core/Exception.h"
#include "core/SheetFrame.h"
#include "platform/Cp1251.h"
#include "tests/batch/BatchTestSupport.h"

#include <algorithm>
#include <charconv>
#include <numbers>

namespace {

// The frame corners of M-34-37 in SK-42 (zone 4), to the millimetre.
const std::string kM3437Dat =
    "1 5656471.120 4289423.409 0.000\r\n"
    "2 5655161.198 4324514.421 0.000\r\n"
    "3 5618085.991 4323259.393 0.000\r\n"
    "4 5619399.056 4287917.081 0.000\r\n"
    "5 5656471.120 4289423.409 0.000\r\n";

// The same five corners as kM3437Dat in the MET point-line layout: no point number, three spaces
// between X, Y and Z, CRLF endings, and a fifth line that repeats the first.
const std::string kM3437Met =
    "5656471.120   4289423.409   0.000\r\n"
    "5655161.198   4324514.421   0.000\r\n"
    "5618085.991   4323259.393   0.000\r\n"
    "5619399.056   4287917.081   0.000\r\n"
    "5656471.120   4289423.409   0.000\r\n";

// std::to_chars ignores the locale, so the expected text has "." even though the fixture sets a
// comma separator; 5656471.12 becomes "5656471.120".
std::string Fixed3(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
    return std::string(buf, r.ptr);
}

// A MET point line of a corner projected here, independently of the run.
std::string MetLineSK42(double latDeg, double lonDeg) {
    // The projection takes longitude before latitude, both in radians, with 21°, the zone-4
    // meridian that kM3437Dat also uses. Computing the corners here keeps the expected list
    // independent of the run's own projection path.
    const double rad = std::numbers::pi / 180.0;
    double x = 0, y = 0;
    GeoToGaussKrugerSK42(lonDeg * rad, latDeg * rad, 21.0 * rad, x, y);
    return Fixed3(x) + "   " + Fixed3(y) + "   0.000\r\n";
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Puts a comma decimal separator on top of the batch fixture, so every test in this file also
// shows that written numbers do not follow the locale.
class CoordinateStepsTest : public BatchRunTest {
protected:
    void SetUp() override {
        BatchRunTest::SetUp();
        TLocaleSettings comma;
        comma.DecimalSeparator = ',';
        SetLocaleSettings(comma);  // files keep "." whatever the locale
    }
};

}  // namespace

// The file is named after the base name, a space, then the coordinate system's name, which is
// empty here, hence "M-34-37 .dat". The log shortens the path to "/../Scans/", while error lines
// give it in full.
TEST_F(CoordinateStepsTest, DatFileOfASheetIsByteExact) {
    Run(MakeScans({"M-34-37.tif"}));
    EXPECT_EQ(ReadFile(scans + "M-34-37 .dat"), kM3437Dat);
    EXPECT_TRUE(Contains(log, "Координаты рамки записаны в файл: /../Scans/M-34-37 .dat"));
}

// Without the closing line the fifth point is dropped. rfind("5 ") lands at the start of that
// line, because no other number in the text ends in 5 followed by a space.
TEST_F(CoordinateStepsTest, DatFileWithoutClosingLineHasFourPoints) {
    NXYZClosePoligon = false;
    Run(MakeScans({"M-34-37.tif"}));
    EXPECT_EQ(ReadFile(scans + "M-34-37 .dat"), kM3437Dat.substr(0, kM3437Dat.rfind("5 ")));
}

// System 2 is SK-42 zone 4. M-34-37 already lies in that zone, so the corners match the default
// file byte for byte and only the name changes. Format 1 then writes a single list for the whole
// run, and its name carries the same suffix.
TEST_F(CoordinateStepsTest, ChosenZoneNamesTheFiles) {
    // M-34-37 lies in zone 4 (21°): the same corners under the zone's name.
    OrientSC = 2;
    SaveNomenCrdsFmt = 0;
    Run(MakeScans({"M-34-37.tif"}));
    EXPECT_EQ(ReadFile(scans + "M-34-37 CK42 21°(4-я зона).dat"), kM3437Dat);

    log.clear();
    SaveNomenCrdsFmt = 1;
    Run(MakeScans({"M-34-37.tif"}));
    EXPECT_TRUE(std::filesystem::exists(scans + "Coords CK42 21°(4-я зона).asc"));
    EXPECT_TRUE(Contains(log, "Координаты рамок записаны в файл: /../Scans/Coords CK42 21°(4-я зона).asc"));
}

// A MET header, then one "#" block per recognised sheet with a layer line and a nomenclature line,
// then END. The scan without a nomenclature adds nothing. The Cyrillic "А" is byte 0xC0 in
// Windows-1251. The second sheet's frame runs from 51° to 50°50' and from 18° to 18°15', ordered
// NW, NE, SE, SW and back to NW.
TEST_F(CoordinateStepsTest, AscListOfTheRunIsByteExactWindows1251) {
    SaveNomenCrdsFmt = 1;
    Run(MakeScans({"M-34-37.tif", "без номенклатуры.tif", "M-34-37-А.tif"}));
    const std::string expected = "MET\r\nBEGIN\r\nXY\r\n"
                                 "#\r\n//Layer 1 Tessamorin\r\n//P[0] M-34-37\r\n" +
                                 kM3437Met +
                                 "#\r\n//Layer 1 Tessamorin\r\n//P[0] M-34-37-\xC0\r\n" +
                                 MetLineSK42(51.0, 18.0) + MetLineSK42(51.0, 18.25) +
                                 MetLineSK42(50.0 + 50.0 / 60, 18.25) + MetLineSK42(50.0 + 50.0 / 60, 18.0) +
                                 MetLineSK42(51.0, 18.0) + "END\r\n";
    EXPECT_EQ(ReadFile(scans + "Coords.asc"), expected);
    // The failed second file does not stop the run: the third is numbered "(3)", and the list is
    // written once, after the last file and before the rule.
    const std::vector<std::string> tail = {"Невозможно распознать номенклатуру", "", "(3) Обрабатывается файл: /../Scans/M-34-37-А.tif",
                                           "Номенклатура распознана: M-34-37-А", "Координаты рамки добавлены для записи", "",
                                           "Координаты рамок записаны в файл: /../Scans/Coords.asc", "", kRule};
    EXPECT_NE(std::search(log.begin(), log.end(), tail.begin(), tail.end()), log.end());
    // In format 1, sheets go only into the list and no per-sheet file is written.
    EXPECT_FALSE(std::filesystem::exists(scans + "M-34-37 .dat"));
}

// If no file yields a sheet, no list is created and no "written" line is logged.
TEST_F(CoordinateStepsTest, AscListWithoutAnySheetIsNotWritten) {
    SaveNomenCrdsFmt = 1;
    Run(MakeScans({"scan.tif"}));
    EXPECT_FALSE(std::filesystem::exists(scans + "Coords.asc"));
    EXPECT_FALSE(std::any_of(log.begin(), log.end(),
                             [](const std::string& l) { return l.rfind("Координаты рамок записаны", 0) == 0; }));
}

// Numbers outside the table (12, -1, 1000) are logged as a skip, which stays out of the error
// summary. Both formats are checked.
TEST_F(CoordinateStepsTest, InvalidCoordinateSystemSkipsAndNeverIndexesTheNames) {
    for (int32_t orientSC : {12, -1, 1000}) {
        for (uint8_t format : {0, 1}) {
            OrientSC = orientSC;
            SaveNomenCrdsFmt = format;
            log.clear();
            progress.clear();
            Run(MakeScans({"M-34-37.tif"}));
            EXPECT_TRUE(Contains(log, "Неверно указана система координат")) << orientSC;
            EXPECT_FALSE(Contains(log, "Произошли ошибки при:")) << "a skip is not a failure";
            // The last progress position equals the 101 that Run passes to ProcessFiles, so a
            // skipped file still reaches the end.
            EXPECT_EQ(progress.back(), 101);
        }
    }
    // Across all six runs the directory holds only the scan, so no file was written under any
    // name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scans), {}), 1) << "only the scan itself";
}

// A corner that cannot be projected into the chosen zone fails step one. The summary gives the
// failed step's line followed by the file's index and full path, and no file is written under the
// zone's name.
TEST_F(CoordinateStepsTest, CornerOutsideTheZoneFailsStepOne) {
    OrientSC = 4;  // SK-42 zone 6, 33°: M-34-37 lies 15° west of it
    Run(MakeScans({"M-34-37.tif"}));
    EXPECT_TRUE(Contains(log, "Неверно выбрана зона"));
    const std::vector<std::string> summary = {"рассчете координат трапеции", " (1) " + scans + "M-34-37.tif"};
    EXPECT_NE(std::search(log.begin(), log.end(), summary.begin(), summary.end()), log.end());
    EXPECT_FALSE(std::filesystem::exists(scans + "M-34-37 CK42 33°(6-я зона).dat"));
}

// The frame comes from the sheet's own system (SK-63 for X-28-45), and the projection comes from
// the chosen system. System 0 uses the sheet's own zone (SK-63 zone 1, 23.5°). The comma in
// "26,5°" belongs to the table's names, not to the locale.
TEST_F(CoordinateStepsTest, FrameFollowsTheSheetAndProjectionTheCoordinateSystem) {
    // X-28-45: 45°08'..45°28', 24°30'..25°00'; its own zone is SK-63 zone 1.
    const double north = 45.0 + 28.0 / 60, west = 24.5;
    const struct {
        int32_t orientSC;
        const char* file;
        bool sk63;
        double l0;
    } cases[] = {
        {0, "X-28-45 .dat", true, 23.5},
        {2, "X-28-45 CK42 21°(4-я зона).dat", false, 21.0},  // SK-63 frame, SK-42 projection
        {7, "X-28-45 CK63 26,5°(2-я зона).dat", true, 26.5},
    };
    for (const auto& c : cases) {
        OrientSC = c.orientSC;
        Run(MakeScans({"X-28-45.tif"}));
        const std::string dat = ReadFile(scans + c.file);
        const double rad = std::numbers::pi / 180.0;
        double x = 0, y = 0;
        if (c.sk63)
            GeoToGaussKrugerSK63(west * rad, north * rad, c.l0 * rad, x, y);
        else
            GeoToGaussKrugerSK42(west * rad, north * rad, c.l0 * rad, x, y);
        // Only the first line is compared; it holds the north-west corner.
        EXPECT_EQ(dat.substr(0, dat.find("\r\n")), "1 " + Fixed3(x) + " " + Fixed3(y) + " 0.000") << c.file;
    }
    // Fixed digits for the default file, so that a change made alike in the run's projection and
    // in this test's own call cannot go unnoticed.
    EXPECT_EQ(ReadFile(scans + "X-28-45 .dat").substr(0, 32), "1 5028168.638 1378205.416 0.000\r");
}

TEST_F(CoordinateStepsTest, NomenclatureThatMakesNoSheetIsOutOfRange) {
    Run(MakeScans({"M-38-1.tif"}));  // the parser takes column 38, no sheet has it
    EXPECT_TRUE(Contains(log, "Значение номенклатуры превышает заданный диапазон"));
}

// A sheet of row N is no sheet of row M 445 km away: step 0 fails, and no
// frame is computed or written for it.
TEST_F(CoordinateStepsTest, SheetOfAnotherRowFailsStepZero) {
    // This fails at step zero, the nomenclature step, as the summary's "распознании номенклатуры"
    // line shows. The directory keeps only the scan.
    Run(MakeScans({"N-37-12-А.tif"}));
    EXPECT_TRUE(Contains(log, "Значение номенклатуры превышает заданный диапазон"));
    const std::vector<std::string> summary = {"распознании номенклатуры", " (1) " + scans + "N-37-12-А.tif"};
    EXPECT_NE(std::search(log.begin(), log.end(), summary.begin(), summary.end()), log.end());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scans), std::filesystem::directory_iterator()), 1);
}

// A comma anywhere in the file would mean the locale reached the numbers.
TEST_F(CoordinateStepsTest, NumbersInFilesUseADotUnderACommaLocale) {
    SaveNomenCrdsFmt = 0;
    Run(MakeScans({"M-34-37.tif"}));
    EXPECT_EQ(ReadFile(scans + "M-34-37 .dat").find(','), std::string::npos);
}

// Only the last sheet's file text is copied, once, even though two sheets were made. The copy is
// logged between recognition and the file line.
TEST_F(CoordinateStepsTest, LastSheetGoesToTheClipboard) {
    Run(MakeScans({"M-34-38.tif", "M-34-37.tif"}));
    EXPECT_EQ(clipboard, std::vector<std::string>{kM3437Dat});
    const std::vector<std::string> lines = {"Номенклатура распознана: M-34-37",
                                            "Координаты рамки скопированы в буфер обмена",
                                            "Координаты рамки записаны в файл: /../Scans/M-34-37 .dat"};
    EXPECT_NE(std::search(log.begin(), log.end(), lines.begin(), lines.end()), log.end());
}

// A clipboard hook that returns false is logged, but it does not count as a step failure.
TEST_F(CoordinateStepsTest, FailedClipboardIsLoggedAndTheStepStillSucceeds) {
    clipboardWorks = false;
    Run(MakeScans({"M-34-37.tif"}));
    EXPECT_TRUE(Contains(log, "Ошибка копирования координат рамки в буфер обмена"));
    EXPECT_FALSE(Contains(log, "Произошли ошибки при:"));
}

// The first file succeeds, but the last one fails step one, so nothing is copied. The second run
// then shows that CopyLastNXYZToClipBrd = false stops the copy even for a sheet that succeeds.
TEST_F(CoordinateStepsTest, LastFileFailingStepOnePutsNothingOnTheClipboard) {
    OrientSC = 4;  // SK-42 at 33°: M-37-1 (36°) fits, M-34-37 (18°) does not
    Run(MakeScans({"M-37-1.tif", "M-34-37.tif"}));
    EXPECT_TRUE(std::filesystem::exists(scans + "M-37-1 CK42 33°(6-я зона).dat"));
    EXPECT_TRUE(clipboard.empty());
    CopyLastNXYZToClipBrd = false;
    OrientSC = 0;
    Run(MakeScans({"M-34-37.tif"}));
    EXPECT_TRUE(clipboard.empty());
}

// A plain file named "blocker" sits where a directory is needed, so "blocker/out" cannot be
// created. The error names the full target path, and the summary names step two.
TEST_F(CoordinateStepsTest, UnwritableDatFileFailsStepTwoWithItsFullName) {
    dir.Write("blocker", "a file where a directory should be");
    SaveInOrigPlace = false;
    SaveResultsDir = dir.Path() + "blocker/out";
    Run(MakeScans({"M-34-37.tif"}));
    EXPECT_TRUE(Contains(log, "Ошибка при сохранении файла: " + dir.Path() + "blocker/out/M-34-37 .dat"));
    const std::vector<std::string> summary = {"сохранении файла с координатами трапеций", " (1) " + scans + "M-34-37.tif"};
    EXPECT_NE(std::search(log.begin(), log.end(), summary.begin(), summary.end()), log.end());
}

// A ".dat" file the operator made read-only stays as it was.
TEST_F(CoordinateStepsTest, ReadOnlyDatFileIsRefusedAndKept) {
    namespace fs = std::filesystem;
    dir.Write("Maps/Scans/M-34-37 .dat", "kept by the operator");
    // Removing the owner's write permission makes writing fail; the file is not replaced.
    fs::permissions(scans + "M-34-37 .dat", fs::perms::owner_write, fs::perm_options::remove);
    Run(MakeScans({"M-34-37.tif"}));
    EXPECT_TRUE(Contains(log, "Ошибка при сохранении файла: " + scans + "M-34-37 .dat"));
    EXPECT_EQ(ReadFile(scans + "M-34-37 .dat"), "kept by the operator");
}

// A per-sheet file creates its missing result directories, including nested ones, unlike the
// run-wide list in the next test.
TEST_F(CoordinateStepsTest, DatFileCreatesItsResultDirectory) {
    SaveInOrigPlace = false;
    SaveResultsDir = dir.Path() + "Out/Sheets";
    Run(MakeScans({"M-34-37.tif"}));
    EXPECT_EQ(ReadFile(dir.Path() + "Out/Sheets/M-34-37 .dat"), kM3437Dat);
}

// A missing directory is not created for the list. The save error is followed by an empty line,
// the rule and the total, so the run still finishes and counts the file.
TEST_F(CoordinateStepsTest, MissingResultDirectoryFailsTheRunFileButNotTheRun) {
    SaveNomenCrdsFmt = 1;
    SaveInOrigPlace = false;
    SaveResultsDir = dir.Path() + "NoSuchDir";
    Run(MakeScans({"M-34-37.tif"}));
    const std::vector<std::string> lines = {"Ошибка при сохранении файла: " + dir.Path() + "NoSuchDir/Coords.asc", "",
                                            kRule, "Всего обработано растров: 1"};
    EXPECT_NE(std::search(log.begin(), log.end(), lines.begin(), lines.end()), log.end());
}

// With no CreateCoordinateMap in the extensions, format 2 fails step two with its own message and
// writes no Coords.dmf.
TEST_F(CoordinateStepsTest, DmfFormatFailsClearlyWhileNoMapWriterIsInstalled) {
    SaveNomenCrdsFmt = 2;
    Run(MakeScans({"M-34-37.tif"}));
    EXPECT_TRUE(Contains(log, "Сохранение координат рамок в формате DMF не поддерживается программой"));
    const std::vector<std::string> summary = {"сохранении файла с координатами трапеций", " (1) " + scans + "M-34-37.tif"};
    EXPECT_NE(std::search(log.begin(), log.end(), summary.begin(), summary.end()), log.end());
    EXPECT_FALSE(std::filesystem::exists(scans + "Coords.dmf"));
}

TEST_F(CoordinateStepsTest, DmfFormatHandsEverySheetToTheInstalledMap) {
    SaveNomenCrdsFmt = 2;
    struct Recorder {
        std::vector<std::string> sheets;
        std::string savedAs;
    } rec;
    // Records each sheet as "path nomenclature cornerCount" and the base name given to Save.
    struct RecordingMap : TCoordinateMap {
        explicit RecordingMap(Recorder& r) : rec(r) {}
        void AddSheet(const std::string& fileName, const TNomenclature& nom, const TPointsArray& corners) override {
            rec.sheets.push_back(fileName + " " + nom.Text + " " + std::to_string(corners.size()));
        }
        bool Save(const std::string& baseName) override {
            rec.savedAs = baseName;
            return true;
        }
        Recorder& rec;
    };
    TBatchExtensions ext;
    int created = 0;
    ext.CreateCoordinateMap = [&](TBatchRun&) {
        ++created;
        return std::make_unique<RecordingMap>(rec);
    };
    const auto files = MakeScans({"M-34-37.tif", "M-34-38.tif"});
    Run(files, ext);
    // The factory runs once per run. Both sheets arrive in file order with four corners each, with
    // no closing point. Save gets the base name without an extension, and ".dmf" appears only in
    // the log line.
    EXPECT_EQ(created, 1);
    EXPECT_EQ(rec.sheets, (std::vector<std::string>{files[0] + " M-34-37 4", files[1] + " M-34-38 4"}));
    EXPECT_EQ(rec.savedAs, scans + "Coords");
    EXPECT_TRUE(Contains(log, "Координаты рамок записаны в файл: /../Scans/Coords.dmf"));
}

// Entry 0 has an empty name and stands for the sheet's own zone. SK-42 meridians step by 6° (1 →
// 15°, 5 → 39°), and SK-63 meridians step by 3° (6 → 23.5°, 11 → 38.5°). Numbers outside 0 to 11
// give an empty name.
TEST(CoordSystems, NamesAndMeridiansOfTheTable) {
    EXPECT_EQ(CoordSystemName(0), "");
    EXPECT_EQ(CoordSystemName(1), "CK42 15°(3-я зона)");
    EXPECT_EQ(CoordSystemName(11), "CK63 38,5°(6-я зона)");
    EXPECT_EQ(CoordSystemName(12), "");
    EXPECT_EQ(CoordSystemName(-1), "");
    EXPECT_EQ(CoordSystemMeridian(1), 15.0);
    EXPECT_EQ(CoordSystemMeridian(5), 39.0);
    EXPECT_EQ(CoordSystemMeridian(6), 23.5);
    EXPECT_EQ(CoordSystemMeridian(11), 38.5);
}
