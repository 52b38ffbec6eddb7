// Whole batch runs over generated scans, for the main combinations of
// settings. Every oriented result is checked against the ground: the frame
// found again in the result image, mapped through the orientation stored
// with it, lands on the sheet's ground corners within MaxFrameError, and
// over all results of a run there is no systematic shift.
#include "batch/FileOperations.h"
#include "batch/ImageStepMessages.h"
#include "core/Helpers.h"
#include "core/MessageTable.h"
#include "tests/batch/ImageRunSupport.h"

#include <tiffio.h>

#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

class EndToEndRun : public ImageRunTest {
protected:
    // Checks one oriented result and adds its mean error to the run's. With
    // the scan's true corners (a result with the scan's own pixels), those
    // are measured instead of the corners found again, and must land within
    // a pixel of their ground corners.
    void ExpectOnTheGround(const std::string& path, const std::string& nomenclature,
                           const TPointsArray* truthPlate = nullptr) {
        TOrientation t;
        ASSERT_TRUE(StoredOrientation(path, ModelsIni, t)) << path;
        const TFrameCheck check = CheckOrientedResult(path, t, GroundCornersOf(nomenclature), truthPlate);
        ASSERT_TRUE(check.FrameFound) << path;
        EXPECT_LE(check.WorstMetres, MaxFrameError) << path;
        if (truthPlate) {
            EXPECT_LE(check.WorstMetres, check.GroundPixel) << path;
        }
        meanNorthingPx_ += check.MeanNorthing / check.GroundPixel;
        meanEastingPx_ += check.MeanEasting / check.GroundPixel;
        ++checked_;
        lastCheck = check;
    }
    // No shift common to the results: the frame search's own scatter
    // averages out, a half-pixel slip of the orientation (fitting pixel
    // centres as pixel corners) would not.
    void ExpectNoCommonShift() const {
        ASSERT_GT(checked_, 0);
        EXPECT_LE(std::fabs(meanNorthingPx_ / checked_), 0.25);
        EXPECT_LE(std::fabs(meanEastingPx_ / checked_), 0.25);
    }

    std::string Bytes(const std::string& path) const { return ReadFile(path); }

    TFrameCheck lastCheck;

private:
    double meanNorthingPx_ = 0, meanEastingPx_ = 0;
    int checked_ = 0;
};

// A TIFF as the program writes it: tiled, JPEG-compressed, with the header
// area reserved for the orientation block.
void SaveWithReserve(const std::string& from, const std::string& to) {
    TRaster raster;
    raster.LoadFromFile(from);
    raster.SaveToFile(to, ftTiff, (1u << 16) | 90);
}

struct TTiffFacts {
    bool Tiled = false;
    uint16_t Compression = 0;
    uint32_t Quality = 0;  // private tag 2456
};

TTiffFacts ReadTiffFacts(const std::string& path) {
    TTiffFacts facts;
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif) return facts;
    facts.Tiled = TIFFIsTiled(tif);
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &facts.Compression);
    TIFFClose(tif);
    // Tag 2456 is not known to libtiff: read it from IFD0 by hand.
    const std::string bytes = [&] {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    auto u16 = [&](size_t at) { return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8); };
    auto u32 = [&](size_t at) { return uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16; };
    const size_t ifd = u32(4);
    for (size_t i = 0, n = u16(ifd); i < n; ++i)
        if (u16(ifd + 2 + 12 * i) == 2456) facts.Quality = u32(ifd + 2 + 12 * i + 8);
    return facts;
}

}  // namespace

// Orientation only, results in place: a TIFF the program saved with the
// reserve gets the orientation block; BMP and JPEG scans get a section of
// the models ini file; a TIFF without the reserve is refused and untouched.
TEST_F(EndToEndRun, OrientationOnlyGoesIntoTheTiffBlockOrTheModelsIni) {
    const std::string plain = Scan("plain-1.tif", {.Nomenclature = "M-34-37-А-а-1", .Skew = 0.8});
    const std::string reserved = scans + "M-34-37-А-а-1.tif";
    SaveWithReserve(plain, reserved);
    fs::remove(plain);
    const std::string bmp = Scan("M-34-37-А-а-2.bmp", {.Nomenclature = "M-34-37-А-а-2", .Skew = -1.7});
    const std::string jpg = Scan("M-34-37-А-а-3.jpg", {.Nomenclature = "M-34-37-А-а-3", .Skew = 2.2});
    const std::string foreign = Scan("M-34-37-А-а-4.tif", {.Nomenclature = "M-34-37-А-а-4", .Skew = -0.9});
    const std::string foreignBytes = Bytes(foreign);

    RunImages({reserved, bmp, jpg, foreign});

    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[0].Path, reserved);
    EXPECT_EQ(results[0].Flags, rfOriented);
    EXPECT_EQ(results[1].Flags, 0);
    EXPECT_EQ(results[2].Flags, 0);
    EXPECT_EQ(results[3].Flags, rfError);
    EXPECT_TRUE(fileOps.empty()) << "results in place: nothing to copy";
    EXPECT_TRUE(Logged(Format(MessageText(msgTiffOrientationErrorFmt), {foreign})));
    EXPECT_EQ(Bytes(foreign), foreignBytes);
    TIniFile ini(ModelsIni);
    EXPECT_FALSE(ini.SectionExists("Image " + reserved)) << "the TIFF carries its own";
    EXPECT_FALSE(ini.SectionExists("Image " + foreign));

    // The files keep the scans' pixels: their true corners, in the plate
    // map's convention, land on the ground corners.
    const TPointsArray truth1 = TSyntheticScan(ScanOptions({.Nomenclature = "M-34-37-А-а-1", .Skew = 0.8})).TrueCornersPlate();
    const TPointsArray truth2 = TSyntheticScan(ScanOptions({.Nomenclature = "M-34-37-А-а-2", .Skew = -1.7})).TrueCornersPlate();
    const TPointsArray truth3 = TSyntheticScan(ScanOptions({.Nomenclature = "M-34-37-А-а-3", .Skew = 2.2})).TrueCornersPlate();
    ExpectOnTheGround(reserved, "M-34-37-А-а-1", &truth1);
    ExpectOnTheGround(bmp, "M-34-37-А-а-2", &truth2);
    ExpectOnTheGround(jpg, "M-34-37-А-а-3", &truth3);
    ExpectNoCommonShift();
}

// Rotation, crop and conversion to tiled JPEG TIFF, renamed by the
// nomenclature and moved into the results directory. Each side has a margin
// of its own, so that the checks of the sides tell them apart. A page whose
// frame is not found is still converted, but its source stays (the result
// is neither cropped nor oriented), and the log says why: for each such
// page of the run, the second as the first, while the sheets after them
// are moved.
TEST_F(EndToEndRun, RotateCropConvertRenameAndMove) {
    ProcessImages = RotateImages = CropImages = ConvertImages = true;
    ConvertFormat = 2;
    JpegQuality = 75;
    RenameImages = true;
    RenameMode = 0;
    DeleteSourceFiles = true;
    SaveInOrigPlace = false;
    CropLeft = 20;
    CropTop = 25;
    CropRight = 30;
    CropBottom = 35;
    const std::string a = Scan("m-34-37-а-а-1.bmp", {.Nomenclature = "M-34-37-А-а-1", .Skew = 1.4});
    const std::string blank = Scan("M-34-37-А-а-4.bmp", {.Nomenclature = "M-34-37-А-а-4", .Frame = false});
    const std::string b = Scan("M-34-37-А-а-2.jpg", {.Nomenclature = "M-34-37-А-а-2", .Skew = -2.3});
    const std::string c = Scan("M-34-37-А-а-3.tif", {.Nomenclature = "M-34-37-А-а-3", .Skew = 2.9});
    const std::string blank2 = Scan("M-34-37-А-б-1.tif", {.Nomenclature = "M-34-37-А-б-1", .Frame = false});
    const std::string blankBytes = Bytes(blank), blank2Bytes = Bytes(blank2);

    RunImages({a, blank, b, c, blank2});

    const std::string out = dir.Path() + "Out/";
    const struct {
        int Index;
        std::string Source, Name;
    } sheets[] = {{0, a, "M-34-37-А-а-1"}, {2, b, "M-34-37-А-а-2"}, {3, c, "M-34-37-А-а-3"}};
    const struct {
        int Index;
        std::string Source, Bytes, Name;
    } pages[] = {{1, blank, blankBytes, "M-34-37-А-а-4"}, {4, blank2, blank2Bytes, "M-34-37-А-б-1"}};
    // "Files.txt": each file copied to its result, and a sheet's source
    // deleted after it; a page's source stays.
    auto copied = [&](int i, const std::string& source, const std::string& name) {
        return FileNumberPrefix(i) + source + " скопирован в\r" + std::string(FileNumberPrefix(i).size(), ' ') + out +
               name + ".tif";
    };
    auto deleted = [&](int i, const std::string& source) {
        return std::string(FileNumberPrefix(i).size(), ' ') + source + " удален";
    };
    EXPECT_EQ(fileOps, (std::vector<std::string>{copied(0, a, "M-34-37-А-а-1"), deleted(0, a),
                                                 copied(1, blank, "M-34-37-А-а-4"), copied(2, b, "M-34-37-А-а-2"),
                                                 deleted(2, b), copied(3, c, "M-34-37-А-а-3"), deleted(3, c),
                                                 copied(4, blank2, "M-34-37-А-б-1")}));
    ASSERT_EQ(results.size(), 5u);
    // The lines of one moved file, as the operator reads them.
    const std::string firstResult = out + "M-34-37-А-а-1.tif";
    const auto writing = std::find(log.begin(), log.end(), "Запись в файл: " + ShortenFileName(firstResult) + " ...");
    ASSERT_GE(std::distance(writing, log.end()), 4) << "no writing line for " << firstResult;
    EXPECT_EQ(*(writing + 1), "Файл записан");
    EXPECT_EQ(*(writing + 2), "Данные ориентирования записаны в " + ShortenFileName(firstResult));
    EXPECT_EQ(*(writing + 3), "Исходный файл удален");
    // The pages without a frame: converted, flagged, their sources kept.
    EXPECT_EQ(std::count(log.begin(), log.end(), "Исходный файл не удален: при обработке файла произошли ошибки"), 2);
    for (const auto& page : pages) {
        EXPECT_EQ(results[page.Index].Path, out + page.Name + ".tif");
        EXPECT_EQ(results[page.Index].Flags, rfError);
        EXPECT_TRUE(Bytes(page.Source) == page.Bytes) << page.Source << " changed";
        EXPECT_TRUE(ReadTiffFacts(out + page.Name + ".tif").Tiled);
    }
    for (const auto& sheet : sheets) {
        const std::string result = out + sheet.Name + ".tif";
        EXPECT_EQ(results[sheet.Index].Path, result);
        EXPECT_EQ(results[sheet.Index].Flags, rfOriented);
        EXPECT_FALSE(fs::exists(sheet.Source)) << "moved";
        const TTiffFacts facts = ReadTiffFacts(result);
        EXPECT_TRUE(facts.Tiled);
        EXPECT_EQ(facts.Compression, COMPRESSION_JPEG);
        EXPECT_EQ(facts.Quality, 75u);

        ExpectOnTheGround(result, sheet.Name);
        // Upright, and cropped to the frame plus the margins.
        const TPointsArray& f = lastCheck.Found;
        ASSERT_EQ(f.size(), 4u) << result;
        EXPECT_NEAR(f[0].X, f[3].X, 1.0);
        EXPECT_NEAR(f[0].X, MmToPixels(CropLeft, 150), 2.0);
        EXPECT_NEAR(f[0].Y, MmToPixels(CropTop, 150), 2.0);
        EXPECT_NEAR(lastCheck.Width - 1 - (f[1].X + f[2].X) / 2, MmToPixels(CropRight, 150), 2.0);
        EXPECT_NEAR(lastCheck.Height - 1 - f[3].Y, MmToPixels(CropBottom, 150), 2.0);
    }
    ExpectNoCommonShift();
}

// Crop without rotation: the tilt stays, the image is cut to the frame's
// side middles plus the margins, and the orientation follows.
TEST_F(EndToEndRun, CropOnly) {
    ProcessImages = CropImages = true;
    SaveInOrigPlace = false;
    CropLeft = 20;
    CropTop = 25;
    CropRight = 30;
    CropBottom = 35;
    const TScanSpec spec{.Nomenclature = "M-34-37-А-а-1", .Skew = -1.2};
    const std::string a = Scan("M-34-37-А-а-1.tif", spec);
    const int sourceWidth = TSyntheticScan(ScanOptions(spec)).Width();

    RunImages({a});

    const std::string result = dir.Path() + "Out/M-34-37-А-а-1.tif";
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].Path, result);
    EXPECT_EQ(results[0].Flags, rfOriented);
    EXPECT_TRUE(Logged(MessageText(msgCropped)));
    EXPECT_FALSE(Logged(Format(MessageText(msgRotatedFmt), {-1.2})));
    ExpectOnTheGround(result, "M-34-37-А-а-1");
    EXPECT_LT(lastCheck.Width, sourceWidth - 50);
    const TPointsArray& f = lastCheck.Found;
    ASSERT_EQ(f.size(), 4u);
    EXPECT_NEAR((f[0].X + f[3].X) / 2, MmToPixels(CropLeft, 150), 1.5);
    EXPECT_NEAR((f[0].Y + f[1].Y) / 2, MmToPixels(CropTop, 150), 1.5);
    EXPECT_NEAR(lastCheck.Width - 1 - (f[1].X + f[2].X) / 2, MmToPixels(CropRight, 150), 1.5);
    EXPECT_NEAR(lastCheck.Height - 1 - (f[3].Y + f[2].Y) / 2, MmToPixels(CropBottom, 150), 1.5);
    EXPECT_GT(std::fabs(f[0].X - f[3].X), 20.0) << "still tilted";
}

// Manual mode without the automatic search: the operator starts from
// corners predicted from the sheet size, and his corners (a fake that
// answers with the true frame) orient the sheet. A file he skips fails step
// 6 only, which the summary does not name.
TEST_F(EndToEndRun, ManualModeWithoutSearchStartsFromPredictedCorners) {
    TessamorinMode = false;
    SearchFrameOnHandsOrient = false;
    const TScanSpec spec{.Nomenclature = "M-34-37-А-а-1", .Skew = 1.9};
    const std::string a = Scan("M-34-37-А-а-1.bmp", spec);
    const std::string b = Scan("M-34-37-А-а-2.bmp", {.Nomenclature = "M-34-37-А-а-2"});
    const TPointsArray truth = TSyntheticScan(ScanOptions(spec)).TrueCorners();
    std::vector<TPointsArray> offered;
    std::vector<bool> frameFound;
    HandsOrientHook() = [&](TRaster&, TPointsArray& corners, bool found) {
        offered.push_back(corners);
        frameFound.push_back(found);
        if (offered.size() > 1) return false;  // the operator skips the second file
        corners = truth;
        return true;
    };

    RunImages({a, b});

    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(frameFound, (std::vector<bool>{false, false}));
    // The first corner FirstPntX/FirstPntY millimetres in, the others the
    // sheet's side lengths on the paper (the sheet is drawn at 1:15 000, the
    // prediction assumes its own scale, 1:10 000).
    const TPointsArray& p = offered[0];
    EXPECT_NEAR(p[0].X, MmToPixels(FirstPntX, 150), 0.05);  // the BMP holds 150 dpi in whole pixels per metre
    EXPECT_NEAR(p[0].Y, MmToPixels(FirstPntY, 150), 0.05);
    EXPECT_NEAR((p[1].X - p[0].X) / (truth[1].X - truth[0].X), 1.5, 0.05);
    EXPECT_NEAR((p[2].Y - p[1].Y) / (truth[2].Y - truth[1].Y), 1.5, 0.05);
    EXPECT_EQ(p[1].Y, p[0].Y);
    EXPECT_EQ(p[2].Y, p[3].Y);

    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].Flags, 0);
    EXPECT_EQ(results[1].Flags, rfError);
    ExpectOnTheGround(a, "M-34-37-А-а-1");
    EXPECT_FALSE(TIniFile(ModelsIni).SectionExists("Image " + b));
    const auto header = std::find(log.begin(), log.end(), "Произошли ошибки при:");
    ASSERT_NE(header, log.end());
    EXPECT_EQ(*(header + 2), Format(MessageText(65226), {"14:02:11"})) << "no step named";
}

// Manual mode with the search and image processing, moving the results: the
// operator gets the found corners; his answer orients, rotates and crops the
// sheet, and its source goes. A file he skips is neither rotated nor
// oriented, though its frame was found, and its source stays. A frame the
// search missed and the operator set counts as found: that sheet's source
// goes as well.
TEST_F(EndToEndRun, ManualModeWithSearchRotatesByTheOperatorsCorners) {
    TessamorinMode = false;
    ProcessImages = RotateImages = CropImages = ConvertImages = true;
    ConvertFormat = 2;
    SaveInOrigPlace = false;
    DeleteSourceFiles = true;
    const TScanSpec spec{.Nomenclature = "M-34-37-А-а-1", .Skew = -1.6};
    const TScanSpec missedSpec{.Nomenclature = "M-34-37-А-а-3", .Skew = 0.9, .Frame = false};
    const std::string a = Scan("M-34-37-А-а-1.jpg", spec);
    const std::string b = Scan("M-34-37-А-а-2.tif", {.Nomenclature = "M-34-37-А-а-2", .Skew = 2.0});
    const std::string missed = Scan("M-34-37-А-а-3.bmp", missedSpec);
    const std::string bBytes = Bytes(b);
    const TPointsArray truth = TSyntheticScan(ScanOptions(spec)).TrueCorners();
    const TPointsArray missedTruth = TSyntheticScan(ScanOptions(missedSpec)).TrueCorners();
    std::vector<TPointsArray> offered;
    std::vector<bool> frameFound;
    HandsOrientHook() = [&](TRaster&, TPointsArray& corners, bool found) {
        offered.push_back(corners);
        frameFound.push_back(found);
        if (offered.size() == 2) return false;  // the operator skips the second file
        corners = offered.size() == 1 ? truth : missedTruth;
        return true;
    };

    RunImages({a, b, missed});

    ASSERT_EQ(offered.size(), 3u);
    EXPECT_EQ(frameFound, (std::vector<bool>{true, true, false}));
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(offered[0][i].X, truth[i].X, 1.0);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].Flags, rfOriented);
    EXPECT_EQ(results[1].Flags, rfError);
    EXPECT_TRUE(Logged(MessageText(msgRotating)));
    EXPECT_TRUE(Logged(MessageText(msgCropping)));
    ExpectOnTheGround(results[0].Path, "M-34-37-А-а-1");
    EXPECT_FALSE(fs::exists(a)) << "moved";
    // The skipped file is converted as it is: no rotation, no crop.
    TRaster skipped;
    skipped.LoadFromFile(results[1].Path);
    EXPECT_EQ(skipped.Width(), TSyntheticScan(ScanOptions({.Nomenclature = "M-34-37-А-а-2", .Skew = 2.0})).Width());
    TOrientation t;
    TPointsArray points;
    EXPECT_FALSE(ReadTiffOrientation(results[1].Path, t, points));
    EXPECT_TRUE(Bytes(b) == bBytes) << "the skipped file's source stays";
    // The frame the search missed: the step is booked, the operator's corners
    // orient the result, and the source goes after its orientation.
    EXPECT_EQ(results[2].Flags, rfError | rfOriented);
    EXPECT_TRUE(ReadTiffOrientation(results[2].Path, t, points));
    EXPECT_FALSE(fs::exists(missed)) << "moved";
    const auto third =
        std::find_if(log.begin(), log.end(), [](const std::string& line) { return line.rfind("(3) ", 0) == 0; });
    EXPECT_NE(std::find(third, log.end(), MessageText(msgSourceDeleted)), log.end());
    EXPECT_EQ(std::find(third, log.end(), MessageText(msgSourceKeptAfterErrors)), log.end());
}
