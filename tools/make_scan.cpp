// make_scan: writes a synthetic scan of a map sheet and prints its true frame
// corners (pixels, NW, NE, SE, SW; integers at pixel centres).
//
//   make_scan OUT.{bmp,jpg,tif,png} [--sheet NOMENCLATURE] [--dpi N] [--scale N]
//             [--skew DEG] [--seed N]
//             [--shift DX DY] [--no-resolution] [--quality Q] [--strips]
//             [--compression none|lzw|deflate|jpeg] [--ground X1 Y1 ... X4 Y4]
//             [--sheet-scale N] [--no-frame] [--no-grid] [--no-features]
//             [--no-margin-text] [--text-page] [--blank] [--bed-only]
//             [--clean] [--grey] [--colour] [--noise SIGMA]
//
// --grey writes an 8-bit grey file of a grey scan.
//
// --sheet takes the frame and the scale from a nomenclature (M-34-37,
// X-28-45-А, ...); --ground gives the sheet's corners on the ground instead
// (NW, NE, SE, SW; northing and easting in metres) and --scale its scale.
// The default is sheet M-34-37 at 1:100 000. The frame style and the scan's
// look come from the seed; --clean renders without the scanner's effects,
// --grey and --colour fix the kind of scan, --noise its noise.
#include "tools/ScanWriters.h"
#include "tools/SheetCorners.h"
#include "tools/SyntheticScan.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace {

double Number(int& i, int argc, char** argv) {
    if (++i >= argc) throw std::runtime_error(std::string("missing value after ") + argv[i - 1]);
    double v = 0;
    const char* s = argv[i];
    auto [p, ec] = std::from_chars(s, s + std::strlen(s), v);
    if (ec != std::errc() || *p) throw std::runtime_error(std::string("not a number: ") + s);
    return v;
}

std::string Word(int& i, int argc, char** argv) {
    if (++i >= argc) throw std::runtime_error(std::string("missing value after ") + argv[i - 1]);
    return argv[i];
}

}  // namespace

int main(int argc, char** argv) try {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_scan OUT.{bmp,jpg,tif,png} [options]\n");
        return 2;
    }
    TSyntheticScanOptions o;
    TScanFileOptions f;
    bool withResolution = true;
    const std::string out = argv[1];
    // Changes to the seed's look, applied once the seed is known.
    std::vector<std::function<void(TScanLook&)>> lookChanges;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--dpi") o.Dpi = Number(i, argc, argv);
        else if (a == "--scale") o.Scale = Number(i, argc, argv);
        else if (a == "--sheet") {
            const std::string sheet = Word(i, argc, argv);
            if (!SheetGroundCorners(sheet, o.GroundCorners, o.Scale))
                throw std::runtime_error("not a sheet nomenclature: " + sheet);
        }
        else if (a == "--skew") o.SkewDegrees = Number(i, argc, argv);
        else if (a == "--seed") o.Seed = static_cast<uint32_t>(Number(i, argc, argv));
        else if (a == "--shift") o.ShiftX = Number(i, argc, argv), o.ShiftY = Number(i, argc, argv);
        else if (a == "--no-resolution") withResolution = false;
        else if (a == "--quality") f.JpegQuality = static_cast<int>(Number(i, argc, argv));
        else if (a == "--strips") f.TiffLayout = TTiffLayout::Strips;
        else if (a == "--compression") {
            const std::string c = Word(i, argc, argv);
            f.TiffCompression = c == "none" ? TTiffCompression::None
                                : c == "lzw" ? TTiffCompression::Lzw
                                : c == "jpeg" ? TTiffCompression::Jpeg
                                              : TTiffCompression::Deflate;
        } else if (a == "--ground") {
            for (auto& p : o.GroundCorners) p.X = Number(i, argc, argv), p.Y = Number(i, argc, argv);
        } else if (a == "--no-frame") o.Frame = false;
        else if (a == "--no-grid") o.Grid = false;
        else if (a == "--no-features") o.MapFeatures = false;
        else if (a == "--no-margin-text") o.MarginText = false;
        else if (a == "--sheet-scale") o.SheetScale = Number(i, argc, argv);
        else if (a == "--text-page") o.TextPage = true, o.Frame = o.Grid = o.MapFeatures = false;
        else if (a == "--blank") o.Frame = o.Grid = o.MapFeatures = o.MarginText = false;
        else if (a == "--bed-only") o.Paper = false;
        else if (a == "--clean") lookChanges.push_back([](TScanLook& k) { k = TScanLook::Clean(); });
        else if (a == "--grey") lookChanges.push_back([](TScanLook& k) { k.Colour = false; }), f.Grey = true;
        else if (a == "--colour") lookChanges.push_back([](TScanLook& k) { k.Colour = true; });
        else if (a == "--noise") {
            const double sigma = Number(i, argc, argv);
            lookChanges.push_back([sigma](TScanLook& k) { k.NoiseSigma = sigma; });
        }
        else throw std::runtime_error("unknown option: " + a);
    }
    if (!lookChanges.empty()) {
        TScanLook look = TScanLook::FromSeed(o.Seed);
        for (const auto& change : lookChanges) change(look);
        o.Look = look;
    }
    f.Dpi = withResolution ? o.Dpi : 0;
    const TSyntheticScan scan(o);
    WriteScanFile(BandsOf(scan), out, f);
    std::printf("%s %d x %d pixels, %.1f dpi\n", out.c_str(), scan.Width(), scan.Height(), o.Dpi);
    static const char* kNames[4] = {"NW", "NE", "SE", "SW"};
    for (int i = 0; i < 4; ++i)
        std::printf("%s %.3f %.3f\n", kNames[i], scan.TrueCorners()[i].X, scan.TrueCorners()[i].Y);
    return 0;
} catch (const std::exception& e) {
    std::fprintf(stderr, "make_scan: %s\n", e.what());
    return 1;
}
