// Choices out of range in the settings file (a mistyped 15 for OrientSC)
// reach the run as they were written, and the run refuses them with its own
// messages instead of quietly working with another choice.
#include "batch/BatchMessages.h"
#include "batch/ImageStepMessages.h"
#include "core/Format.h"
#include "core/MessageTable.h"
#include "core/SettingsFile.h"
#include "tests/batch/ImageRunSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>

namespace fs = std::filesystem;

namespace {

class SettingsOutOfRange : public ImageRunTest {
protected:
    // Loads a settings file of these "Params" lines, over the defaults.
    void LoadParams(const std::string& lines) {
        ResetSettingsToDefaults();
        dir.Write("Tessamorin.ini", "[Params]\r\n" + lines);
        LoadSettingsFrom(dir.File("Tessamorin.ini"), nullptr);
        ModelsIni = dir.Path() + "Models.ini";
        SaveResultsDir = dir.Path() + "Out";
    }
    bool LoggedStart(const std::string& text) const {
        return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(text, 0) == 0; });
    }
    std::vector<std::string> FilesIn(const std::string& path) const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(path, ec)) names.push_back(e.path().filename().string());
        return names;
    }
};

}  // namespace

// A coordinate system or an output format outside the tables: the step says
// so and is skipped; no coordinates of another system, no other file.
TEST_F(SettingsOutOfRange, CoordinateChoicesAreRefusedByTheirSteps) {
    const struct {
        const char* Params;
        int Message;
    } cases[] = {
        {"OrientRasters=0\r\nOrientSC=15\r\n", 65126},          // "Неверно указана система координат"
        {"OrientRasters=0\r\nSaveNomenCrdsFmt=5\r\n", 65127},   // "Неверно указан формат файла ..."
        {"OrientRasters=0\r\nOrientSC=-2\r\nSaveNomenCrdsFmt=1\r\n", 65126},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Params);
        LoadParams(c.Params);
        log.clear();
        const std::vector<std::string> files = MakeScans({"M-34-37.tif"});
        Run(files);
        EXPECT_TRUE(Logged(MessageText(c.Message)));
        EXPECT_FALSE(LoggedStart(MessageText(msgErrorsIn))) << "a skip, not a failure";
        EXPECT_EQ(FilesIn(scans), std::vector<std::string>{"M-34-37.tif"});
    }
}

// An output format beyond BMP, JPEG and TIFF fails the save step; a rename
// mode beyond the two renames nothing.
TEST_F(SettingsOutOfRange, ImageChoicesAreRefusedOrChangeNothing) {
    LoadParams("OrientRasters=0\r\nCalcFrameCoords=0\r\nProcessImages=1\r\nConvertImages=1\r\n"
               "ConvertFormat=7\r\nSaveInOrigPlace=0\r\n");
    const std::string scan = Scan("M-34-37-А-а-1.jpg", TScanSpec{.Dpi = 60});
    const std::string bytes = ReadFile(scan);
    RunImages({scan});
    EXPECT_TRUE(LoggedStart(Format(MessageText(msgFileSaveErrorFmt), {""})));
    EXPECT_TRUE(FilesIn(dir.Path() + "Out").empty());
    EXPECT_EQ(ReadFile(scan), bytes);

    LoadParams("OrientRasters=0\r\nCalcFrameCoords=0\r\nRenameImages=1\r\nRenameMode=4\r\nSaveInOrigPlace=0\r\n");
    log.clear();
    RunImages({scan});
    EXPECT_EQ(FilesIn(dir.Path() + "Out"), std::vector<std::string>{"M-34-37-А-а-1.jpg"});
}

// A crop margin outside its range, set however wildly (the variables hold
// any 32-bit integer, whatever a settings file or a dialog let through): the
// crop refuses it with its own line before any arithmetic uses it, and
// fails; the image is still saved, uncropped, with its orientation.
TEST_F(SettingsOutOfRange, CropMarginsOutsideTheirRangeAreRefusedByTheCrop) {
    const struct {
        const char* Key;
        int32_t* Setting;
        int32_t Value;
    } cases[] = {
        {"CropTop", &CropTop, INT32_MIN},
        {"CropRight", &CropRight, INT32_MAX},
        {"CropLeft", &CropLeft, -1},
        {"CropBottom", &CropBottom, 1001},
    };
    const TScanSpec spec{.Scale = 25000, .Dpi = 100};
    const std::string scan = Scan("M-34-37-А-а-1.bmp", spec);
    const int32_t width = TSyntheticScan(ScanOptions(spec)).Width();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Key);
        ResetSettingsToDefaults();
        CalcFrameCoords = false;
        ProcessImages = CropImages = true;
        SaveInOrigPlace = false;
        ModelsIni = dir.Path() + "Models.ini";
        SaveResultsDir = dir.Path() + "Out";
        *c.Setting = c.Value;
        log.clear();

        RunImages({scan});

        EXPECT_TRUE(Logged(Format(MessageText(msgCropMarginOutOfRangeFmt), {std::string(c.Key), c.Value, 0, 1000})));
        EXPECT_TRUE(Logged(MessageText(msgCropError)));
        EXPECT_FALSE(Logged(MessageText(msgCropped)));
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].Flags, rfError);
        TRaster result;
        result.LoadFromFile(results[0].Path);
        EXPECT_EQ(result.Width(), width) << "saved uncropped";
        TOrientation t;
        EXPECT_TRUE(IniOrientation(ModelsIni, results[0].Path, t));
    }
}

// Every number the image steps compute with, at the ends of what its
// variable can hold: the run goes through both a sheet and a page without a
// frame (the operator accepting the corners offered to him, predicted ones
// for the page, as far as they lie in the image) and finishes; nothing overflows on the way (the sanitizers
// would end the test).
TEST_F(SettingsOutOfRange, NoArithmeticOfTheImageStepsOverflows) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kMax = std::numeric_limits<float>::max();
    std::vector<std::pair<std::string, std::function<void()>>> cases;
    for (int32_t* setting : {&CropLeft, &CropTop, &CropRight, &CropBottom, &FirstPntX, &FirstPntY})
        for (int32_t value : {INT32_MIN, INT32_MAX})
            cases.emplace_back(std::to_string(value), [setting, value] { *setting = value; });
    for (float* setting : {&RotateMinAng, &MaxFrameError, &DefaultResolution})
        for (float value : {kNaN, kInf, -kInf, kMax, -kMax})
            cases.emplace_back(std::to_string(value), [setting, value] { *setting = value; });
    // No resolution stated, so that the default one is used.
    const std::string sheet = Scan("M-34-37-А-а-1.bmp", {.Scale = 25000, .Dpi = 100, .StateResolution = false});
    const std::string page =
        Scan("M-34-37-А-а-2.bmp", {.Nomenclature = "M-34-37-А-а-2", .Scale = 25000, .Dpi = 100, .Frame = false});
    // The operator accepts the corners offered, dragged into the image
    // where they lie outside it (the window shows no more than the image).
    HandsOrientHook() = [](TRaster& raster, TPointsArray& corners, bool) {
        for (TFloatPoint& p : corners) {
            p.X = std::isfinite(p.X) ? std::clamp(p.X, 0.0, raster.Width() - 1.0) : 0.0;
            p.Y = std::isfinite(p.Y) ? std::clamp(p.Y, 0.0, raster.Height() - 1.0) : 0.0;
        }
        return true;
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i) + ": " + cases[i].first);
        ResetSettingsToDefaults();
        CalcFrameCoords = false;
        TessamorinMode = false;
        ProcessImages = RotateImages = CropImages = ConvertImages = true;
        ConvertFormat = 2;
        SaveInOrigPlace = false;
        ModelsIni = dir.Path() + "Models.ini";
        SaveResultsDir = dir.Path() + "Out";
        cases[i].second();
        log.clear();

        RunImages({sheet, page});

        EXPECT_TRUE(Logged(Format(MessageText(msgProcessedCountFmt), {2})));
        EXPECT_EQ(results.size(), 2u);
    }
}
