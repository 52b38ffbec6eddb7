#pragma once
// Whole batch runs over generated scans: scans of real sheets written in any
// of the three formats, a run with the image steps installed, and the check
// that an oriented result is right: the frame found again in the result
// image, mapped through the orientation stored with it, lands on the
// sheet's ground corners.
#include "batch/framesearch/FrameSearch.h"
#include "batch/framesearch/FrameSearchThreshold.h"
#include "batch/HandsOrientSeam.h"
#include "batch/ImageSteps.h"
#include "batch/framesearch/RasterGrayImage.h"
#include "core/OrientationFiles.h"
#include "core/OrientationFit.h"
#include "core/Settings.h"
#include "platform/IniFile.h"
#include "raster/Raster.h"
#include "tests/batch/BatchTestSupport.h"
#include "tools/ScanWriters.h"
#include "tools/SheetCorners.h"
#include "tools/SyntheticScan.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

// The frame corners of a sheet on the ground, as steps 0 and 1 compute them.
inline TPointsArray GroundCornersOf(const std::string& nomenclature) {
    TPointsArray corners;
    double scale = 0;
    SheetGroundCorners(nomenclature, corners, scale);
    return corners;
}

// A scan of a sheet in the frame style of real ones: 1:10 000 sheets drawn
// at 1:15 000 and 150 dpi keep the images near 2300 x 2500 pixels while a
// pixel stays under 3 m on the ground (and the bottom frame within the
// fifth of the image the coarse pass scans).
struct TScanSpec {
    std::string Nomenclature = "M-34-37-А-а-1";
    double Scale = 15000;
    double Dpi = 150;
    double Skew = 1.4;  // degrees, clockwise on the image
    uint32_t Seed = 7;
    bool StateResolution = true;
    bool Frame = true;  // false: a page without a sheet frame
};

inline TSyntheticScanOptions ScanOptions(const TScanSpec& spec) {
    TSyntheticScanOptions o;
    o.GroundCorners = GroundCornersOf(spec.Nomenclature);
    o.Scale = spec.Scale;
    o.SheetScale = 10000;
    o.Dpi = spec.Dpi;
    o.SkewDegrees = spec.Skew;
    o.Seed = spec.Seed;
    o.ShiftX = 0.3;
    o.ShiftY = 0.6;
    o.Frame = spec.Frame;
    return o;
}

// Renders the scan once per description and writes it by the extension of Path
// (24-bit BMP, JPEG at quality 95, or a tiled uncompressed TIFF).
inline void WriteSheetScan(const std::string& path, const TScanSpec& spec = {}) {
    static std::map<std::string, QImage> rendered;
    const std::string key = spec.Nomenclature + "/" + std::to_string(spec.Scale) + "/" + std::to_string(spec.Dpi) +
                            "/" + std::to_string(spec.Skew) + "/" + std::to_string(spec.Seed) + (spec.Frame ? "" : "/no frame");
    auto it = rendered.find(key);
    if (it == rendered.end()) it = rendered.emplace(key, TSyntheticScan(ScanOptions(spec)).Render()).first;
    if (rendered.size() > 8) rendered.erase(rendered.begin() == it ? std::next(it) : rendered.begin());
    TScanFileOptions file;
    file.Dpi = spec.StateResolution ? spec.Dpi : 0;
    file.JpegQuality = 95;
    file.TiffLayout = TTiffLayout::Tiles;
    file.TiffCompression = TTiffCompression::None;
    WriteScanFile(it->second, path, file);
}

// The orientation of the models ini section "Image " + path. False when
// there is none.
inline bool IniOrientation(const std::string& modelsIni, const std::string& path, TOrientation& t) {
    TIniFile ini(modelsIni);
    const std::string section = "Image " + path;
    if (!ini.SectionExists(section)) return false;
    double* fields[] = {&t.X0, &t.Y0, &t.A11, &t.A12, &t.A21, &t.A22};
    const char* keys[] = {"PlaneX0", "PlaneY0", "PlaneA11", "PlaneA12", "PlaneA21", "PlaneA22"};
    for (int i = 0; i < 6; ++i) {
        const std::string text = ini.ReadString(section, keys[i], "");
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *fields[i]);
        if (ec != std::errc() || end != text.data() + text.size()) return false;
    }
    return true;
}

// The orientation stored for a result: its TIFF block, else its models ini
// section. False when there is none.
inline bool StoredOrientation(const std::string& path, const std::string& modelsIni, TOrientation& t) {
    TPointsArray points;
    if (GetRasterFileType(path) == ftTiff && ReadTiffOrientation(path, t, points)) return true;
    return IniOrientation(modelsIni, path, t);
}

// How far the frame found again in a result lands from the ground corners,
// through the stored orientation. Pixel corners are taken in the plate
// map's convention (pixel (c, r) covers [c, c + 1) x [r, r + 1)): the
// found corners half a pixel right and down, as the run fits them; a
// result whose pixels are the scan's own can be measured with the scan's
// true corners instead (TruthPlate), independently of the search.
struct TFrameCheck {
    bool FrameFound = false;
    double WorstMetres = 1e30;      // the largest distance of a corner
    double MeanNorthing = 0;        // mean signed error of the four corners
    double MeanEasting = 0;
    double GroundPixel = 0;         // metres per pixel, along the top side
    TPointsArray Found;             // the corners found in the result (search convention)
    int32_t Width = 0, Height = 0;
};

inline TFrameCheck CheckOrientedResult(const std::string& path, const TOrientation& t, const TPointsArray& ground,
                                       const TPointsArray* truthPlate = nullptr) {
    TFrameCheck check;
    TRaster raster;
    raster.LoadFromFile(path);
    // As the run does for an image that states no resolution.
    if (raster.XResolution() == 0) raster.SetResolution(std::max(10.0f, DefaultResolution));
    THistogram counts{};
    raster.GetHistogram(counts, true);
    TRasterGrayImage image(raster);
    TError err;
    FindFrame(image, HistogramThreshold(counts), check.Found, err);
    check.Width = raster.Width();
    check.Height = raster.Height();
    if (err.Failed() && !truthPlate) return check;
    check.FrameFound = !err.Failed();
    TPointsArray plateCorners = truthPlate ? *truthPlate : check.Found;
    if (!truthPlate)
        for (TFloatPoint& p : plateCorners) p.X += 0.5, p.Y += 0.5;
    TLinearMap toPlate, toPixel;
    BuildPlateMaps(raster.Width(), raster.Height(), raster.TileWidth(), raster.TileHeight(), raster.XResolution(),
                   toPlate, toPixel);
    check.WorstMetres = 0;
    for (int i = 0; i < 4; ++i) {
        TFloatPoint plate, g;
        MapPoint(plateCorners[static_cast<size_t>(i)], toPlate, plate);
        ApplyAffine(plate, g, t);  // X easting, Y northing
        const double dn = g.Y - ground[static_cast<size_t>(i)].X, de = g.X - ground[static_cast<size_t>(i)].Y;
        check.WorstMetres = std::max(check.WorstMetres, std::hypot(dn, de));
        check.MeanNorthing += dn / 4;
        check.MeanEasting += de / 4;
    }
    check.GroundPixel = std::hypot(ground[1].X - ground[0].X, ground[1].Y - ground[0].Y) /
                        std::hypot(plateCorners[1].X - plateCorners[0].X, plateCorners[1].Y - plateCorners[0].Y);
    return check;
}

// A batch run with the image steps, on top of the frame's test fixture.
class ImageRunTest : public BatchRunTest {
protected:
    void SetUp() override {
        BatchRunTest::SetUp();
        OrientRasters = true;
        CalcFrameCoords = false;
        ModelsIni = dir.Path() + "Models.ini";
        SaveResultsDir = dir.Path() + "Out";
        InstallImageSteps(extensions);
        extensions.HandOver = [this](TBatchRun& run) { results = run.WorkList; };
    }
    void TearDown() override {
        HandsOrientHook() = nullptr;
        BatchRunTest::TearDown();
    }

    void RunImages(const std::vector<std::string>& files) {
        results.clear();
        Run(files, extensions);
    }

    // Text was logged as a line of its own.
    bool Logged(const std::string& text) const {
        return std::find(log.begin(), log.end(), text) != log.end();
    }

    // The scans folder holds again just the named scans, copied from From,
    // and Results (when given) is gone; returns the scans' paths.
    std::vector<std::string> FreshScans(const std::string& from, const std::vector<std::string>& names,
                                        const std::string& results = "") {
        std::filesystem::remove_all(scans);
        if (!results.empty()) std::filesystem::remove_all(results);
        std::filesystem::create_directories(scans);
        std::vector<std::string> files;
        for (const std::string& name : names) {
            std::filesystem::copy_file(from + name, scans + name);
            files.push_back(scans + name);
        }
        return files;
    }

    std::string Scan(const std::string& name, const TScanSpec& spec = {}) {
        const std::string path = scans + name;
        WriteSheetScan(path, spec);
        return path;
    }

    TBatchExtensions extensions;
    std::vector<TWorkEntry> results;  // the hand-over's result list
};
