#pragma once
// Images for the preview's tests, benchmarks and screenshots, drawn by the
// synthetic scan generator (tools/SyntheticScan.h): scans of real sheets in
// the three file types, and the oriented result of a run, written the way
// the run writes it (tiled JPEG TIFF with the header reserve and the
// orientation block holding the frame's four corners as ground points).
#include "core/OrientationFit.h"
#include "platform/FileSystem.h"
#include "raster/Raster.h"
#include "tools/ScanWriters.h"
#include "tools/SheetCorners.h"
#include "tools/SyntheticScan.h"

#include <QImage>

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>

namespace previewscans {

struct TSheetScan {
    std::string Nomenclature = "M-34-37-А-а-1";
    double Scale = 60000;  // a 1:10 000 sheet drawn small keeps the images near 700 x 900
    double Dpi = 150;
    double Skew = 0.8;
    uint32_t Seed = 3;
};

// The sheet's picture and its true frame corners in pixels: PixelCorners
// with a pixel's centre at whole numbers (as the frame search and the ground
// points in pixels give them), PlateCorners in the plate map's convention
// (pixel (c, r) covers [c, c + 1)) that orientations are fitted in.
struct TRenderedScan {
    QImage Image;
    TPointsArray PixelCorners;
    TPointsArray PlateCorners;
    TPointsArray GroundCorners;
};

inline const TRenderedScan& Render(const TSheetScan& spec) {
    static std::map<std::string, TRenderedScan> rendered;
    const std::string key = spec.Nomenclature + "/" + std::to_string(spec.Scale) + "/" + std::to_string(spec.Dpi) +
                            "/" + std::to_string(spec.Skew) + "/" + std::to_string(spec.Seed);
    auto it = rendered.find(key);
    if (it != rendered.end()) return it->second;
    TSyntheticScanOptions o;
    double sheetScale = 0;
    if (!SheetGroundCorners(spec.Nomenclature, o.GroundCorners, sheetScale))
        throw std::runtime_error("no sheet " + spec.Nomenclature);
    o.Scale = spec.Scale;
    o.Dpi = spec.Dpi;
    o.SkewDegrees = spec.Skew;
    o.Seed = spec.Seed;
    const TSyntheticScan scan(o);
    return rendered.emplace(key, TRenderedScan{scan.Render(), scan.TrueCorners(), scan.TrueCornersPlate(), o.GroundCorners}).first->second;
}

// A scan written by its extension (BMP, JPEG at quality 90, or a tiled
// TIFF); dpi 0 states no resolution in the file.
inline void WriteScan(const std::string& path, const TSheetScan& spec = {}, double dpi = 150) {
    TScanFileOptions options;
    options.Dpi = dpi;
    WriteScanFile(Render(spec).Image, path, options);
}

// The oriented result of a run: the scan saved by TRaster as a tiled JPEG
// TIFF with the header reserve, carrying the orientation fitted to its true
// frame corners and the four ground corners. Returns the corners in pixels.
inline TPointsArray WriteOrientedTiff(const std::string& path, const TSheetScan& spec = {}) {
    const TRenderedScan& scan = Render(spec);
    const std::string bmp = path + ".source.bmp";
    WriteBmp24(scan.Image, bmp, spec.Dpi);
    {
        TRaster raster;
        raster.LoadFromFile(bmp);
        float dx = 0, dy = 0;
        TOrientation t;
        ComputeOrientation(raster.Width(), raster.Height(), raster.TileWidth(), raster.TileHeight(),
                           raster.XResolution(), scan.PlateCorners, scan.GroundCorners, dx, dy, t);
        raster.SetOrientation(t, scan.GroundCorners);
        raster.SaveTiff(path, 75, true, false);
    }
    DeleteFileNoThrow(bmp);
    return scan.PixelCorners;
}

}  // namespace previewscans
