// The image steps one by one, and as the settings combine them.
#include "batch/ImageState.h"
#include "batch/ResultFiles.h"
#include "batch/StepTable.h"
#include "core/Format.h"
#include "core/Helpers.h"
#include "core/MessageTable.h"
#include "tests/batch/ImageRunSupport.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

// Darkness-weighted centre of the blob around P (within Radius pixels).
TFloatPoint BlobCentre(TRaster& raster, const TFloatPoint& p, int radius) {
    double sum = 0, sx = 0, sy = 0;
    const int cx = static_cast<int>(std::lround(p.X)), cy = static_cast<int>(std::lround(p.Y));
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x) {
            const double dark = 255 - raster.GetGray(x, y);
            sum += dark, sx += dark * x, sy += dark * y;
        }
    return {sx / sum, sy / sum};
}

// A white 24-bit image with a soft dark blob centred on each point (pixel
// centres at integer positions).
QImage Blobs(int w, int h, const TPointsArray& points) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double dark = 0;
            for (const TFloatPoint& p : points)
                dark += 220 * std::exp(-((x - p.X) * (x - p.X) + (y - p.Y) * (y - p.Y)) / (2 * 1.8 * 1.8));
            const int g = 255 - static_cast<int>(std::min(255.0, dark));
            image.setPixel(x, y, qRgb(g, g, g));
        }
    return image;
}

class ImageStepsTest : public ImageRunTest {};

}  // namespace

// Rotation moves the frame corners exactly as it moves the pixels under them.
// Blobs drawn on a grid (the four frame corners among them, at varied
// sub-pixel phases) are found again where the corners' motion takes them:
// single blobs move within the sampling's own rounding (a quarter pixel for
// smooth sampling, half a pixel for the nearest pixel), and on average
// within a tenth of a pixel. Corners half a pixel off would show as a mean
// error of 0.5 in Y.
TEST_F(ImageStepsTest, RotationMovesTheCornersWithThePixels) {
    TPointsArray blobs;
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 8; ++i) blobs.push_back({40.3 + 45.37 * i + 0.9 * j, 35.6 + 43.71 * j - 1.1 * i});
    // NW, NE, SE, SW of the grid: a frame tilted by about 1.2 degrees.
    const TPointsArray corners = {blobs[0], blobs[7], blobs[47], blobs[40]};
    WriteBmp24(Blobs(420, 320, blobs), scans + "blobs.bmp", 100);
    for (bool smooth : {true, false}) {
        const std::string what = smooth ? "smooth" : "nearest";
        TBatchRun run;
        run.Files = {scans + "blobs.bmp"};
        run.WorkList = {{run.Files[0], 0}};
        ProcessImages = true;  // the raster may be changed
        SmoothRotate = smooth;
        extensions.PrepareRun(run);
        TImageState& state = ImageStateOf(run);
        RunLoadStep(run);
        ASSERT_TRUE(run.Steps[stepLoad].Succeeded);
        state.Corners = corners;
        RunRotateStep(run);
        ASSERT_TRUE(run.Steps[stepRotate].Succeeded);
        EXPECT_NEAR(state.Corners[0].X, state.Corners[3].X, 1e-6) << "the left side stands vertical";

        TOrientation motion;  // where the corners went, as an affine map
        ASSERT_TRUE(FitAffine(corners, state.Corners, 4, motion));
        double meanX = 0, meanY = 0;
        for (const TFloatPoint& blob : blobs) {
            TFloatPoint expected;
            ApplyAffine(blob, expected, motion);
            const TFloatPoint found = BlobCentre(state.Raster, expected, 7);
            EXPECT_NEAR(found.X, expected.X, smooth ? 0.3 : 0.55) << what;
            EXPECT_NEAR(found.Y, expected.Y, smooth ? 0.3 : 0.55) << what;
            meanX += (found.X - expected.X) / blobs.size();
            meanY += (found.Y - expected.Y) / blobs.size();
        }
        EXPECT_NEAR(meanX, 0, 0.1) << what;
        EXPECT_NEAR(meanY, 0, 0.1) << what;
        extensions.ReleaseRun(run);
    }
}

namespace {

// One file through one run, per combination of settings: what each of the
// steps 3 to 11 did ('+' succeeded, '-' failed, 's' ended as a skip, '.'
// did not run), the steps the summary names, the file's result flags and
// its lines of "Files.txt" (with SRC and OUT/ for the source and the
// results directory).
struct TCombination {
    const char* name;
    std::function<void()> settings;
    std::string file;  // in the scans directory; "corrupt" content for .corrupt.tif
    std::string steps;
    std::vector<int> listed;  // steps named by the summary
    int32_t flags;
    std::vector<std::string> ops;
    std::string logged;  // a line the run must have logged ("" for none)
};

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

TEST_F(ImageStepsTest, CombinationsOfSettings) {
    const std::string sheet = "M-34-37-А-а-1";
    const TCombination combinations[] = {
        {"orientation only, BMP in place", [] {}, sheet + ".bmp", "+++...s.+", {}, 0, {}, ""},
        {"orientation only, TIFF without the reserved area", [] {}, sheet + ".tif", "+++...s.-", {11}, rfError, {},
         "Ошибка при записи данных ориентирования в Tiff: SRC"},
        {"orientation, copied to the results", [] { SaveInOrigPlace = false; }, sheet + ".bmp", "+++...+.+", {}, 0,
         {"(1) SRC скопирован в\r    OUT/" + sheet + ".bmp"}, "Копирование файла..."},
        {"orientation, moved and renamed with a prefix",
         [] {
             SaveInOrigPlace = false;
             DeleteSourceFiles = RenameImages = true;
             RenameMode = 1;
             Prefix = "_r";
         },
         sheet + ".jpg", "+++...+.+", {}, 0, {"(1) SRC перемещен в\r    OUT/" + sheet + "_r.jpg"}, "Перемещение файла..."},
        {"rotation, crop and conversion to JPEG",
         [] {
             SaveInOrigPlace = false;
             ProcessImages = RotateImages = CropImages = ConvertImages = true;
             ConvertFormat = 1;
         },
         sheet + ".tif", "+++.++.++", {}, 0, {"(1) SRC скопирован в\r    OUT/" + sheet + ".jpg"}, "Файл записан"},
        {"crop without orientation",
         [] {
             OrientRasters = false;
             SaveInOrigPlace = false;
             ProcessImages = CropImages = true;
         },
         sheet + ".bmp", "+++..+.+.", {}, 0, {"(1) SRC скопирован в\r    OUT/" + sheet + ".bmp"},
         "Края изображения были обрезаны"},
        // Renaming reads the nomenclature: a name without one fails step 0
        // and keeps its name.
        {"conversion and renaming, name without a nomenclature",
         [] {
             OrientRasters = false;
             SaveInOrigPlace = false;
             ProcessImages = ConvertImages = true;
             RenameImages = true;
             RenameMode = 0;
             ConvertFormat = 2;
         },
         "scan_017.bmp", "+......+.", {0}, rfError, {"(1) SRC скопирован в\r    OUT/scan_017.tif"}, ""},
        {"conversion to a format that does not exist",
         [] {
             OrientRasters = false;
             SaveInOrigPlace = false;
             ProcessImages = ConvertImages = true;
             ConvertFormat = 3;
         },
         sheet + ".bmp", "+......-.", {10}, rfError, {}, "Ошибка при сохранении файла: OUT/" + sheet},
        {"orientation, name without a nomenclature", [] {}, "scan_017.bmp", ".........", {0}, rfError, {}, ""},
        {"residuals above the limit", [] { MaxFrameError = 0; }, sheet + ".bmp", "++-......", {5}, rfError, {}, ""},
        {"page without a frame", [] {}, sheet + ".noframe.bmp", "++-......", {5}, rfError, {},
         "Рамка карты не найдена"},
        {"corrupt scan", [] {}, sheet + ".corrupt.tif", "-........", {3}, rfError, {}, "Ошибка загрузки растра"},
        {"manual mode without the window",
         [] {
             TessamorinMode = false;
             SearchFrameOnHandsOrient = false;
         },
         sheet + ".bmp", "+..-..s..", {}, rfError, {}, "Ошибка при ручном ориентировании"},
        {"found corners marked, saved in place", [] { MarkFoundCorners = true; }, sheet + ".bmp", "+++....++", {}, 0,
         {"(1) SRC скопирован в\r    SRC"}, "Найденные углы рамки обозначены"},
    };
    const std::string out = dir.Path() + "Out";
    int row = 0;
    for (const TCombination& c : combinations) {
        SCOPED_TRACE(c.name);
        ResetSettingsToDefaults();
        CalcFrameCoords = false;
        ModelsIni = dir.Path() + "Models.ini";
        SaveResultsDir = out;
        c.settings();
        const std::string rowDir = scans + std::to_string(++row) + "/";
        std::filesystem::create_directories(rowDir);
        std::string name = c.file;
        const TScanSpec spec{.Nomenclature = sheet, .Dpi = 150, .Frame = name.find(".noframe") == std::string::npos};
        const std::string source = rowDir + Replace(Replace(name, ".noframe", ""), ".corrupt", "");
        if (name.find(".corrupt") != std::string::npos)
            dir.Write(source.substr(dir.Path().size()), "II*\0garbage, not a TIFF");
        else
            WriteSheetScan(source, spec);

        std::string steps(9, '.');
        TBatchExtensions ext;
        InstallImageSteps(ext);
        for (int s = stepLoad; s <= stepOrientData; ++s) {
            TStepBody body = ext.StepBodies[s];
            ext.StepBodies[s] = [body, s, &steps](TBatchRun& run) {
                const TStepEnd end = body(run);
                steps[s - stepLoad] = end == TStepEnd::Skipped ? 's' : run.Steps[s].Succeeded ? '+' : '-';
                return end;
            };
        }
        std::vector<TWorkEntry> handedOver;
        ext.HandOver = [&](TBatchRun& run) { handedOver = run.WorkList; };
        log.clear();
        fileOps.clear();
        Run({source}, ext);

        EXPECT_EQ(steps, c.steps);
        ASSERT_EQ(handedOver.size(), 1u);
        EXPECT_EQ(handedOver[0].Flags, c.flags);
        std::vector<std::string> ops;
        for (const std::string& op : fileOps) ops.push_back(Replace(Replace(op, source, "SRC"), out, "OUT"));
        EXPECT_EQ(ops, c.ops);
        if (!c.logged.empty()) {
            EXPECT_TRUE(Logged(Replace(Replace(c.logged, "SRC", source), "OUT", out))) << c.logged;
        }
        // The summary: each named step, then the file under it.
        std::vector<std::string> summary;
        auto header = std::find(log.begin(), log.end(), "Произошли ошибки при:");
        if (!c.listed.empty() || c.flags & rfError) {
            ASSERT_NE(header, log.end());
        }
        for (int s : c.listed) {
            summary.push_back(StepName(s));
            summary.push_back(" (1) " + source);
            summary.push_back("");
        }
        if (header != log.end()) {
            const auto end = std::find_if(header, log.end(),
                                          [](const std::string& l) { return l.rfind("Обработка закончена", 0) == 0; });
            EXPECT_EQ(std::vector<std::string>(header + 2, end), summary);
        }
    }
}

namespace {

// The first entry of the luminance quantization table of a JPEG file: 8 at
// quality 75, 255 and more at the lowest qualities.
int JpegFirstQuantizer(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const size_t dqt = bytes.find("\xFF\xDB");
    if (dqt == std::string::npos || dqt + 6 > bytes.size()) return -1;
    const bool wide = (static_cast<uint8_t>(bytes[dqt + 4]) >> 4) != 0;
    return wide ? (static_cast<uint8_t>(bytes[dqt + 5]) << 8 | static_cast<uint8_t>(bytes[dqt + 6]))
                : static_cast<uint8_t>(bytes[dqt + 5]);
}

}  // namespace

// A JPEG scan rotated and saved as a JPEG again states no quality of its
// own: it is saved at JpegQuality, not at the lowest quality there is.
TEST_F(ImageStepsTest, JpegSavedAsJpegKeepsAUsableQuality) {
    ProcessImages = RotateImages = true;
    SaveInOrigPlace = false;
    JpegQuality = 75;
    const std::string a = Scan("M-34-37-А-а-1.jpg", {.Dpi = 150, .Skew = 1.5});

    RunImages({a});

    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].Path, dir.Path() + "Out/M-34-37-А-а-1.jpg");
    EXPECT_EQ(JpegFirstQuantizer(results[0].Path), 8);
}

// Manual orientation without the automatic search on an image that states
// no resolution: the default resolution gives the prediction and the fit a
// scale, as it does for the search.
TEST_F(ImageStepsTest, ManualOrientationWithoutResolutionUsesTheDefault) {
    TessamorinMode = false;
    SearchFrameOnHandsOrient = false;
    DefaultResolution = 150;
    const TScanSpec spec{.Dpi = 150, .Skew = 0.9, .StateResolution = false};
    const std::string a = Scan("M-34-37-А-а-1.bmp", spec);
    const TPointsArray truth = TSyntheticScan(ScanOptions(spec)).TrueCorners();
    TPointsArray offered;
    HandsOrientHook() = [&](TRaster&, TPointsArray& corners, bool) {
        offered = corners;
        corners = truth;
        return true;
    };

    RunImages({a});

    EXPECT_TRUE(Logged(MessageText(65228)));
    EXPECT_TRUE(Logged(Format(MessageText(65229), {150.0})));
    ASSERT_EQ(offered.size(), 4u);
    EXPECT_NEAR(offered[0].X, MmToPixels(FirstPntX, 150), 1e-9);
    TOrientation t;
    ASSERT_TRUE(StoredOrientation(a, ModelsIni, t));
    const TFrameCheck check = CheckOrientedResult(a, t, GroundCornersOf(spec.Nomenclature));
    ASSERT_TRUE(check.FrameFound);
    EXPECT_LE(check.WorstMetres, 2 * check.GroundPixel);
}

// A scan that carries an orientation block, held in memory, cropped and
// saved as TIFF while the orientation goes to the models ini: the block the
// saved TIFF carries is the refitted one, the same as the ini's, never the
// one from before the crop.
TEST_F(ImageStepsTest, SavedTiffCarriesTheOrientationOfTheCroppedImage) {
    ProcessImages = CropImages = true;
    RasterFullInMemory = true;  // the raster keeps its orientation through the crop
    SaveResultMode = 1;
    SaveInOrigPlace = false;
    const std::string plain = Scan("plain.tif", {.Dpi = 150, .Skew = -0.8});
    const std::string source = scans + "M-34-37-А-а-1.tif";
    {
        TRaster raster;
        raster.LoadFromFile(plain);
        raster.SaveToFile(source, ftTiff, (1u << 16) | 90);
    }
    const TOrientation stale{1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(WriteTiffOrientation(source, stale, GroundCornersOf("M-34-37-А-а-1"), true, true));

    RunImages({source});

    ASSERT_EQ(results.size(), 1u);
    ASSERT_EQ(results[0].Flags, 0);
    TOrientation inBlock, inIni;
    TPointsArray points;
    ASSERT_TRUE(ReadTiffOrientation(results[0].Path, inBlock, points));
    ASSERT_TRUE(IniOrientation(ModelsIni, results[0].Path, inIni));
    EXPECT_NE(inBlock, stale);
    const double values[2][6] = {{inBlock.X0, inBlock.Y0, inBlock.A11, inBlock.A12, inBlock.A21, inBlock.A22},
                                 {inIni.X0, inIni.Y0, inIni.A11, inIni.A12, inIni.A21, inIni.A22}};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(values[0][i], values[1][i], 1e-9 * std::fabs(values[1][i]) + 1e-12) << i;
}

// A copy made by step 9 keeps the scan's modification time, so that the
// results sorted by date still show when the sheets were scanned.
TEST_F(ImageStepsTest, CopyKeepsTheScansDate) {
    OrientRasters = false;
    RenameImages = true;  // step 9 alone: the nomenclature names the copy
    RenameMode = 0;
    SaveInOrigPlace = false;
    const std::string scan = scans + "sheet_M-34-37.bmp";
    dir.Write("Maps/Scans/sheet_M-34-37.bmp", "the scan's bytes");
    const auto scanned = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 5);
    std::filesystem::last_write_time(scan, scanned);
    RunImages({scan});
    const std::string copy = SaveResultsDir + "/M-34-37.bmp";
    ASSERT_TRUE(std::filesystem::exists(copy));
    EXPECT_EQ(std::filesystem::last_write_time(copy), scanned);
    EXPECT_EQ(std::filesystem::last_write_time(scan), scanned);
}
