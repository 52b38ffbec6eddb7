// The whole sheet: one generated 1:100 000 sheet (M-34-37, skewed by 1.3
// degrees) scanned at 150, 300 and 600 dpi (and 1200 with
// TESSAMORIN_SHEET_DPIS="150 300 600 1200"), stored as a tiled JPEG TIFF
// (YCbCr 2 x 2, quality 90, as scanners write), goes through the batch run:
// frame search, fit, smooth rotation, crop, tiled JPEG TIFF at quality 75
// with the header reserve. Every side is a process of its own, timed from
// start to exit and until its output is on disk (ours syncs its result
// before it finishes; the peers' outputs are synced in their time), one
// thread:
//  - ours: this program started as `WholeSheetBench --ours sheet.tif outdir`,
//    which runs ProcessFiles on the sheet (held in blocks, on a work copy in
//    a temporary directory of the benchmark) and prints the bytes it read
//    and wrote (/proc/self/io);
//  - vips: one `vips affine` with the same rotation about the frame centre
//    (bilinear) and an output area of the size of our crop, saved straight
//    into a tiled (256) JPEG TIFF at Q 75 without chroma subsampling
//    (`rgbjpeg`, the only way vips 8.14 does that), VIPS_CONCURRENCY=1;
//  - the codec floor: `WholeSheetBench --floor`, a plain read of the sheet's
//    file, the decoding of all its JPEG tiles, and the encoding of as many
//    pixels as our result has into a tiled JPEG TIFF Q 75 4:4:4 (libtiff and
//    libjpeg-turbo, as ours uses them), and nothing else.
// Columns beyond the pairs: the sheet's megapixels, our seconds per
// megapixel, and the bytes our run wrote besides its result (the work
// copies) against the image's uncompressed size.
// Sheets are made once into $TESSAMORIN_BENCH_DIR (default: the temporary
// directory) and reused (`WholeSheetBench --make 1200` makes one ahead).
// TESSAMORIN_BENCH_LOG=1 shows our run's log, each line with the seconds since the run began. Peers from scripts/install-bench-deps.sh.
#include "bench/PairedRuns.h"
#include "batch/ImageSteps.h"
#include "batch/ProcessFiles.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "tools/SheetCorners.h"
#include "tools/SyntheticScan.h"

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kSheet = "M-34-37";
// Our seconds per megapixel by resolution, for the spread across sizes.
std::vector<std::pair<double, double>> gCostPerMpx;
constexpr double kSkewDegrees = 1.3;
constexpr int kTile = 256;
std::string gSelf;

std::string BenchDir() {
    const char* dir = std::getenv("TESSAMORIN_BENCH_DIR");
    return (dir && *dir ? fs::path(dir) : fs::temp_directory_path() / "tessamorin-bench").string();
}

TSyntheticScanOptions SheetOptions(double dpi) {
    TSyntheticScanOptions o;
    double scale = 0;
    if (!SheetGroundCorners(kSheet, o.GroundCorners, scale)) throw std::runtime_error("no frame");
    o.Scale = scale;
    o.Dpi = dpi;
    o.SkewDegrees = kSkewDegrees;
    o.Seed = 7;
    return o;
}

struct TTiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};
using TTiffHandle = std::unique_ptr<TIFF, TTiffCloser>;

// The scan as a scanner stores it, rendered a row of tiles at a time.
void WriteSheet(const TSyntheticScan& scan, double dpi, const std::string& path) {
    const int w = scan.Width(), h = scan.Height();
    TTiffHandle tif(TIFFOpen(path.c_str(), "w"));
    if (!tif) throw std::runtime_error("cannot create " + path);
    TIFF* t = tif.get();
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(w));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(h));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
    TIFFSetField(t, TIFFTAG_JPEGQUALITY, 90);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
    TIFFSetField(t, TIFFTAG_YCBCRSUBSAMPLING, 2, 2);
    TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(t, TIFFTAG_XRESOLUTION, dpi);
    TIFFSetField(t, TIFFTAG_YRESOLUTION, dpi);
    TIFFSetField(t, TIFFTAG_TILEWIDTH, uint32_t(kTile));
    TIFFSetField(t, TIFFTAG_TILELENGTH, uint32_t(kTile));
    std::vector<uint8_t> tile(size_t(kTile) * kTile * 3);
    for (int y = 0; y < h; y += kTile) {
        const QImage band = scan.Render(QRect(0, y, w, std::min(kTile, h - y)));
        for (int x = 0; x < w; x += kTile) {
            std::fill(tile.begin(), tile.end(), 0);
            for (int r = 0; r < band.height(); ++r) {
                const auto* in = reinterpret_cast<const QRgb*>(band.constScanLine(r));
                for (int c = 0; c < kTile && x + c < w; ++c) {
                    uint8_t* p = tile.data() + (size_t(r) * kTile + c) * 3;
                    const QRgb rgb = in[x + c];
                    p[0] = uint8_t(qRed(rgb)), p[1] = uint8_t(qGreen(rgb)), p[2] = uint8_t(qBlue(rgb));
                }
            }
            if (TIFFWriteEncodedTile(t, TIFFComputeTile(t, x, y, 0, 0), tile.data(), tmsize_t(tile.size())) < 0)
                throw std::runtime_error("cannot write " + path);
        }
    }
}

std::string SheetPath(double dpi) {
    return BenchDir() + "/sheets-" + std::to_string(int(dpi)) + "dpi/" + kSheet + ".tif";
}

void MakeSheetIfMissing(double dpi) {
    const std::string path = SheetPath(dpi);
    if (fs::exists(path)) return;
    fs::create_directories(fs::path(path).parent_path());
    const TSyntheticScan scan(SheetOptions(dpi));
    WriteSheet(scan, dpi, path + ".part");
    fs::rename(path + ".part", path);
}

// ---- Our side -------------------------------------------------------------

void SetRunSettings(const std::string& out) {
    ResetSettingsToDefaults();
    OrientRasters = true;
    TessamorinMode = true;
    CalcFrameCoords = false;
    ProcessImages = true;
    RotateImages = true;
    CropImages = true;
    ConvertImages = true;
    ConvertFormat = 2;  // TIFF
    JpegQuality = 75;
    SmoothRotate = true;
    RasterFullInMemory = false;
    SaveInOrigPlace = false;
    SaveResultsDir = out;
    ReplaceFiles = true;
    SaveResultMode = 0;
    ModelsIni = out + "/Models.ini";
}

// Runs the batch on one sheet; prints "io <read> <written>" (bytes).
int RunOurs(const std::string& sheet, const std::string& out) {
    fs::remove_all(out);
    fs::create_directories(out + "/tmp");
    ::setenv("TMPDIR", (out + "/tmp").c_str(), 1);
    SetRunSettings(out);
    TBatchExtensions extensions;
    InstallImageSteps(extensions);
    int failures = 0;
    const auto started = std::chrono::steady_clock::now();
    ProcessFiles(
        {sheet}, 101, "", [](int32_t) {},
        [&failures, started](const std::string& msg) {
            if (msg.rfind("Произошли ошибки", 0) == 0) ++failures;
            if (std::getenv("TESSAMORIN_BENCH_LOG"))
                std::fprintf(stderr, "%6.3f %s\n", bench::Since(started), msg.c_str());
        },
        nullptr, extensions);
    std::ifstream io("/proc/self/io");
    std::string key;
    int64_t value = 0, read = 0, written = 0;
    while (io >> key >> value) {
        if (key == "rchar:") read = value;
        if (key == "wchar:") written = value;
    }
    std::printf("io %lld %lld\n", static_cast<long long>(read), static_cast<long long>(written));
    return failures == 0 ? 0 : 1;
}

// ---- The codec floor ----------------------------------------------------

// Reads the file plainly, decodes every tile, and writes width x height
// pixels (taken from the decoded tiles) as a tiled JPEG TIFF Q 75 4:4:4.
int RunFloor(const std::string& in, const std::string& out, uint32_t width, uint32_t height) {
    {
        std::ifstream file(in, std::ios::binary);
        std::vector<char> chunk(1 << 20);
        while (file.read(chunk.data(), std::streamsize(chunk.size())) || file.gcount() > 0) {
        }
    }
    TTiffHandle src(TIFFOpen(in.c_str(), "r"));
    TTiffHandle dst(TIFFOpen(out.c_str(), "w"));
    if (!src || !dst) return 1;
    TIFFSetField(src.get(), TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    TIFF* t = dst.get();
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
    TIFFSetField(t, TIFFTAG_JPEGQUALITY, 75);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
    TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_TILEWIDTH, uint32_t(kTile));
    TIFFSetField(t, TIFFTAG_TILELENGTH, uint32_t(kTile));
    TIFFSetField(t, TIFFTAG_YCBCRSUBSAMPLING, 1, 1);
    uint32_t inW = 0, inH = 0;
    TIFFGetField(src.get(), TIFFTAG_IMAGEWIDTH, &inW);
    TIFFGetField(src.get(), TIFFTAG_IMAGELENGTH, &inH);
    std::vector<uint8_t> tile(size_t(kTile) * kTile * 3), blank(tile.size(), 0);
    for (uint32_t y = 0; y < std::max(inH, height); y += kTile)
        for (uint32_t x = 0; x < std::max(inW, width); x += kTile) {
            const bool inside = x < inW && y < inH;
            if (inside && TIFFReadEncodedTile(src.get(), TIFFComputeTile(src.get(), x, y, 0, 0), tile.data(),
                                              tmsize_t(tile.size())) < 0)
                return 1;
            if (x < width && y < height &&
                TIFFWriteEncodedTile(t, TIFFComputeTile(t, x, y, 0, 0), inside ? tile.data() : blank.data(),
                                     tmsize_t(tile.size())) < 0)
                return 1;
        }
    return 0;
}

// ---- Checking outputs -----------------------------------------------------

// Width and height of a TIFF whose last tile decodes; 0 x 0 otherwise.
std::pair<uint32_t, uint32_t> ReadableTiffSize(const std::string& file) {
    TTiffHandle tif(TIFFOpen(file.c_str(), "r"));
    if (!tif) return {0, 0};
    uint32_t w = 0, h = 0, tw = 0, th = 0;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &h);
    TIFFGetField(tif.get(), TIFFTAG_TILEWIDTH, &tw);
    TIFFGetField(tif.get(), TIFFTAG_TILELENGTH, &th);
    if (w == 0 || h == 0 || tw == 0 || th == 0) return {0, 0};
    std::vector<uint32_t> pixels(size_t(tw) * th);
    if (TIFFReadRGBATile(tif.get(), (w - 1) / tw * tw, (h - 1) / th * th, pixels.data()) != 1) return {0, 0};
    return {w, h};
}

std::string OurResult(const std::string& out) {
    for (const auto& e : fs::directory_iterator(out))
        if (e.path().extension() == ".tif") return e.path().string();
    return "";
}

// ---- The vips peer's geometry ---------------------------------------------

// The rotation that levels the frame, about the frame centre, and the output
// area of the frame plus the crop margins, in vips affine's terms.
struct TAffine {
    double A, B, C, D, Odx, Ody;
    int Left, Top, Width, Height;
};

TAffine PeerAffine(double dpi) {
    const TSyntheticScan scan(SheetOptions(dpi));
    const TPointsArray& k = scan.TrueCorners();  // NW, NE, SE, SW
    const double cx = (k[0].X + k[1].X + k[2].X + k[3].X) / 4, cy = (k[0].Y + k[1].Y + k[2].Y + k[3].Y) / 4;
    const double phi = std::atan2(k[1].Y - k[0].Y, k[1].X - k[0].X);
    TAffine a{};
    a.A = std::cos(phi), a.B = std::sin(phi), a.C = -std::sin(phi), a.D = std::cos(phi);
    a.Odx = cx - (a.A * cx + a.B * cy);
    a.Ody = cy - (a.C * cx + a.D * cy);
    auto mapped = [&](const TFloatPoint& p) {
        return TFloatPoint{a.A * p.X + a.B * p.Y + a.Odx, a.C * p.X + a.D * p.Y + a.Ody};
    };
    const TFloatPoint nw = mapped(k[0]), ne = mapped(k[1]), sw = mapped(k[3]);
    ResetSettingsToDefaults();
    a.Left = int(std::lround(nw.X - MmToPixels(CropLeft, dpi)));
    a.Top = int(std::lround(nw.Y - MmToPixels(CropTop, dpi)));
    a.Width = int(std::lround(ne.X + MmToPixels(CropRight, dpi))) - a.Left + 1;
    a.Height = int(std::lround(sw.Y + MmToPixels(CropBottom, dpi))) - a.Top + 1;
    return a;
}

std::string Number(double v) {
    std::ostringstream s;
    s.precision(12);
    s << v;
    return s.str();
}

// ---- The comparison -------------------------------------------------------

struct TOurFigures {
    int64_t Written = 0;
    int64_t ResultBytes = 0;
};

void CompareAt(benchmark::State& state, double dpi) {
    MakeSheetIfMissing(dpi);
    const std::string sheet = SheetPath(dpi), work = BenchDir() + "/run-" + std::to_string(int(dpi));
    const std::string ours = work + "/ours", log = work + "/ours.txt", peer = work + "/vips.tif",
                      floor = work + "/floor.tif";
    fs::create_directories(work);
    uint32_t sheetW = 0, sheetH = 0;
    {
        TTiffHandle tif(TIFFOpen(sheet.c_str(), "r"));
        TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &sheetW);
        TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &sheetH);
    }
    const double mpx = double(sheetW) * sheetH / 1e6;
    const TAffine a = PeerAffine(dpi);
    TOurFigures figures;
    std::pair<uint32_t, uint32_t> ourSize{0, 0};

    auto runOurs = [&] { return bench::RunProgram({gSelf, "--ours", sheet, ours}, {}, log); };
    auto checkOurs = [&] {
        const std::string result = OurResult(ours);
        ourSize = result.empty() ? std::pair<uint32_t, uint32_t>{0, 0} : ReadableTiffSize(result);
        std::ifstream in(log);
        std::string tag;
        int64_t read = 0;
        in >> tag >> read >> figures.Written;
        figures.ResultBytes = result.empty() ? 0 : int64_t(fs::file_size(result));
        return ourSize.first > 0;
    };
    // The output area takes our result's size once known (our side runs
    // first), so that both write the same number of pixels.
    auto runVips = [&] {
        const uint32_t w = ourSize.first ? ourSize.first : uint32_t(a.Width);
        const uint32_t h = ourSize.second ? ourSize.second : uint32_t(a.Height);
        return bench::RunProgramSynced(
            {"vips", "affine", sheet, peer + "[tile,tile-width=256,tile-height=256,compression=jpeg,Q=75,rgbjpeg]",
             Number(a.A) + " " + Number(a.B) + " " + Number(a.C) + " " + Number(a.D), "--interpolate", "bilinear",
             "--odx", Number(a.Odx), "--ody", Number(a.Ody), "--oarea",
             std::to_string(a.Left) + " " + std::to_string(a.Top) + " " + std::to_string(w) + " " +
                 std::to_string(h)},
            peer, {"VIPS_CONCURRENCY=1"});
    };

    for (auto _ : state) {
        const std::string what = std::to_string(int(dpi)) + " dpi, " + Number(std::round(mpx * 10) / 10) + " Mpx";
        const bench::TComparison vips = bench::ComparePairs(
            bench::Pairs(), runOurs, runVips,
            [&](int side) { return side == 0 ? checkOurs() : ReadableTiffSize(peer) == ourSize; });
        bench::PrintRow("whole sheet " + what, "vips affine + tiled JPEG save (rgbjpeg), 1 thread", vips);
        const bench::TComparison codec = bench::ComparePairs(
            bench::Pairs(), runOurs,
            [&] {
                return bench::RunProgramSynced({gSelf, "--floor", sheet, floor, std::to_string(ourSize.first),
                                                std::to_string(ourSize.second)},
                                               floor);
            },
            [&](int side) { return side == 0 ? checkOurs() : ReadableTiffSize(floor) == ourSize; });
        bench::PrintRow("whole sheet " + what, "codec floor (read + decode + encode)", codec);
        const double uncompressed = double(sheetW) * sheetH * 3;
        // Per megapixel from all our runs, of both comparisons.
        std::vector<double> all = vips.Ours;
        all.insert(all.end(), codec.Ours.begin(), codec.Ours.end());
        const double perMpx = bench::Median(all) / mpx;
        gCostPerMpx.emplace_back(dpi, perMpx);
        std::printf("  %s: ours %.4f s/Mpx (median of %zu runs); result %ux%u; written besides the result %.0f MB "
                    "= %.2f x the uncompressed image (%.0f MB)\n",
                    what.c_str(), perMpx, all.size(), ourSize.first, ourSize.second,
                    double(figures.Written - figures.ResultBytes) / 1e6,
                    double(figures.Written - figures.ResultBytes) / uncompressed, uncompressed / 1e6);
        std::fflush(stdout);
        if (!vips.Ok || !codec.Ok) state.SkipWithError("a run failed");
        state.counters["vips_ratio_median"] = vips.RatioMedian();
        state.counters["floor_ratio_median"] = codec.RatioMedian();
        state.counters["ours_peak_MB"] = vips.OursPeakMb;
        state.counters["ours_s_per_Mpx"] = perMpx;
        state.SetIterationTime(bench::Median(vips.Ours));
    }
}

// Our cost per megapixel on the smallest sheet against the largest one,
// their runs alternating as the peers' do (the machine's load drifts in
// the minutes between the sizes' comparisons): the ratio of each pair is
// (small seconds / small Mpx) / (large seconds / large Mpx).
void CompareCostPerMpx(double small, double large) {
    auto mpxOf = [](double dpi) {
        TTiffHandle tif(TIFFOpen(SheetPath(dpi).c_str(), "r"));
        uint32_t w = 0, h = 0;
        TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &w);
        TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &h);
        return double(w) * h / 1e6;
    };
    auto runAt = [](double dpi) {
        const std::string work = BenchDir() + "/run-" + std::to_string(int(dpi));
        return bench::RunProgram({gSelf, "--ours", SheetPath(dpi), work + "/ours"});
    };
    const double smallMpx = mpxOf(small), largeMpx = mpxOf(large);
    bench::TComparison c =
        bench::ComparePairs(bench::Pairs(), [&] { return runAt(small); }, [&] { return runAt(large); });
    for (double& t : c.Ours) t /= smallMpx;
    for (double& t : c.Peer) t /= largeMpx;
    for (double& r : c.Ratios) r *= largeMpx / smallMpx;
    bench::PrintRow("cost per Mpx, whole sheet " + std::to_string(int(small)) + " dpi",
                    "ours at " + std::to_string(int(large)) + " dpi", c);
}

std::vector<double> Resolutions() {
    const char* s = std::getenv("TESSAMORIN_SHEET_DPIS");
    std::istringstream in(s && *s ? s : "150 300 600");
    std::vector<double> dpis;
    for (double d; in >> d;) dpis.push_back(d);
    return dpis;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--make") == 0) {
        MakeSheetIfMissing(std::atof(argv[2]));
        std::printf("%s\n", SheetPath(std::atof(argv[2])).c_str());
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--ours") == 0) return RunOurs(argv[2], argv[3]);
    if (argc == 6 && std::strcmp(argv[1], "--floor") == 0)
        return RunFloor(argv[2], argv[3], uint32_t(std::atoi(argv[4])), uint32_t(std::atoi(argv[5])));
    benchmark::Initialize(&argc, argv);
    TIFFSetWarningHandler(nullptr);  // our private tags are unknown to libtiff
    gSelf = fs::canonical("/proc/self/exe").string();
    for (double dpi : Resolutions())
        benchmark::RegisterBenchmark(("BM_WholeSheet/" + std::to_string(int(dpi)) + "dpi").c_str(),
                                     [dpi](benchmark::State& state) { CompareAt(state, dpi); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
    bench::PrintHeader();
    benchmark::RunSpecifiedBenchmarks();
    if (gCostPerMpx.size() > 1) {
        auto [low, high] = std::minmax_element(gCostPerMpx.begin(), gCostPerMpx.end(),
                                               [](const auto& a, const auto& b) { return a.second < b.second; });
        std::printf("cost per Mpx: %.4f s at %.0f dpi to %.4f s at %.0f dpi, spread %.2f; largest sheet / smallest "
                    "%.2f\n",
                    low->second, low->first, high->second, high->first, high->second / low->second,
                    gCostPerMpx.back().second / gCostPerMpx.front().second);
        CompareCostPerMpx(gCostPerMpx.front().first, gCostPerMpx.back().first);
    }
    benchmark::Shutdown();
    return 0;
}
