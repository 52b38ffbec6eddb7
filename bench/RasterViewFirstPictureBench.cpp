// The raster view on one generated 300 dpi sheet (M-34-37 at 1:100 000,
// about 5200 x 5600 pixels, 8-bit grey as most sheet scans are; colour with
// TESSAMORIN_BENCH_COLOUR=1) in the formats the preview meets, side by side
// in one run:
//   bmp          a BMP whose height is not a whole number of its block rows
//   jpeg         a JPEG (quality 90)
//   tiff-lzw     a stripped LZW TIFF
//   tiff-tiles   a tiled JPEG TIFF without reduced-resolution subfiles (what
//                the batch run writes)
// For each: one full decode of the file by its codec alone (libjpeg's
// scan lines, libtiff's strips or tiles; a BMP read into memory, and for
// information Qt's BMP reader), against the view's time to the first
// picture at 1/16, 1/8 and 1:1 (LoadFromFile into the view's raster and the
// paints that complete its client's picture), and the repaint of each zoom
// once visited. Also the longest time the window went without handling its
// events while the file opened and painted (between the pump calls of the
// open, and each paint). Rounds alternate decode and pictures, so that a drift of
// the machine's load touches both; each counter is the median of the rounds
// (ratio: first picture / decode, pair by pair).
//
// Targets: first picture at most one decode, a visited zoom repainted in at
// most 50 ms.
//
// BM_JpegSheet: the same sheet in colour as a JPEG (quality 90) at 600 and
// 1200 dpi (about 120 and 480 Mpx), side by side in one run: `djpeg` (one
// full decode of the file by libjpeg-turbo's own program, output thrown
// away) against the view's first picture at 1/16, 1/8 and 1:1, the longest
// stretch without handled events while the file opens and paints, and,
// with the file open at 1:1, the first visit of 1/4 and of 1/8 (the paints
// up to the whole picture, and their longest stretch), their revisit (the
// zoom buttons again: 1/4, 1/8) and a repaint of each visited zoom. Also
// the time closing the file takes (it frees the whole picture; median and
// largest) and the paints each first picture took, for information. A first picture is
// timed up to the paint that completes it (every tile the client shows
// drawn), not up to the first paint.
// Rounds alternate djpeg first and last; counters are medians of the rounds
// (TESSAMORIN_BENCH_PAIRS, default 7), ratios pair by pair. Without djpeg
// (Debian's libjpeg-turbo-progs) the benchmark is skipped with an error;
// one djpeg run before the rounds tells. Targets: first
// picture at most 1.2 decodes, no stretch over 100 ms, a visited zoom
// repainted in at most 50 ms. The 1200 dpi sheet takes a few minutes to generate.
//
// The files are generated once into $TMPDIR/tessamorin-bench (kept for the
// next run; bench/SheetScanFile.h). Run it alone on a quiet machine, from a
// Release build.
#include "bench/PairedRuns.h"
#include "bench/SheetScanFile.h"
#include "bench/ShownView.h"
#include "platform/FileSystem.h"
#include "platform/MessagePump.h"
#include "raster/Raster.h"
#include "raster/view/RasterView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <jpeglib.h>
#include <tiffio.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using TClock = std::chrono::steady_clock;
using bench::Median;

constexpr double kDpi = 300;
// The preview's raster area on a 1920 x 1080 desktop, the window maximised.
constexpr int kClientWidth = 1400;
constexpr int kClientHeight = 860;
constexpr int kRounds = 7;
constexpr uint8_t kZooms[] = {0, 1, 4};  // 1/16, 1/8, 1:1
const char* const kZoomNames[] = {"1_16", "1_8", "1_1"};

using TFormat = bench::TSheetFormat;
const TFormat kFormats[] = {{"bmp", ".bmp", TTiffLayout::Tiles, TTiffCompression::None},
                            {"jpeg", ".jpg", TTiffLayout::Tiles, TTiffCompression::None},
                            {"tiff-lzw", ".tif", TTiffLayout::Strips, TTiffCompression::Lzw},
                            {"tiff-tiles", ".tif", TTiffLayout::Tiles, TTiffCompression::Jpeg}};

bool Colour() { return qEnvironmentVariableIntValue("TESSAMORIN_BENCH_COLOUR") != 0; }

double Ms(TClock::time_point since) {
    return std::chrono::duration<double, std::milli>(TClock::now() - since).count();
}

// The sheet in a format, generated once.
const std::string& ScanFile(int format) {
    static std::string files[std::size(kFormats)];
    std::string& file = files[format];
    if (!file.empty()) return file;
    const TFormat& f = kFormats[format];
    const std::string kind = Colour() ? "colour-" : "grey-";
    file = bench::SheetScanFile("view-300dpi-" + kind + f.Name + f.Extension,
                                bench::SheetFileOptions(f, kDpi, 90, !Colour()));
    return file;
}

// ---- One full decode by the codec alone ------------------------------------------

// A BMP's decode: its bytes read into memory.
int64_t ReadWhole(const std::string& file) {
    FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) return -1;
    std::vector<uint8_t> bytes(fs::file_size(file));
    const size_t n = std::fread(bytes.data(), 1, bytes.size(), in);
    std::fclose(in);
    return n == bytes.size() ? bytes[n / 2] : -1;
}

int64_t DecodeJpeg(const std::string& file) {
    FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) return -1;
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, in);
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    const size_t stride = size_t(cinfo.output_width) * cinfo.output_components;
    std::vector<uint8_t> pixels(stride * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels.data() + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(in);
    return pixels[pixels.size() / 2];
}

int64_t DecodeTiff(const std::string& file) {
    TIFF* tif = TIFFOpen(file.c_str(), "r");
    if (!tif) return -1;
    const bool tiled = TIFFIsTiled(tif);
    const tmsize_t size = tiled ? TIFFTileSize(tif) : TIFFStripSize(tif);
    const uint32_t count = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    // A whole image's worth of memory, as a decode into memory has it.
    std::vector<uint8_t> pixels(size_t(size) * count);
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* at = pixels.data() + size_t(size) * i;
        if (tiled)
            TIFFReadEncodedTile(tif, i, at, size);
        else
            TIFFReadEncodedStrip(tif, i, at, size);
    }
    TIFFClose(tif);
    return pixels[pixels.size() / 2];
}

// The reference decode of a format, in milliseconds.
double DecodeMs(int format, const std::string& file) {
    const auto start = TClock::now();
    int64_t sum = 0;
    switch (format) {
        case 0: sum = ReadWhole(file); break;
        case 1: sum = DecodeJpeg(file); break;
        default: sum = DecodeTiff(file); break;
    }
    benchmark::DoNotOptimize(sum);
    return Ms(start);
}

double QtBmpMs(const std::string& file) {
    const auto start = TClock::now();
    QImage image(QString::fromStdString(file));
    benchmark::DoNotOptimize(image.bits());
    return Ms(start);
}

// ---- The view ------------------------------------------------------------------

std::unique_ptr<TRasterView> gView;
TClock::time_point gLastPump;
double gLongestGap = 0;

TRasterView& View() {
    if (!gView) gView = bench::ShownView(kClientWidth, kClientHeight);
    return *gView;
}

// The pump of the program, timing the gaps between its calls.
void NotePump() {
    const auto now = TClock::now();
    gLongestGap = std::max(gLongestGap, std::chrono::duration<double, std::milli>(now - gLastPump).count());
    gLastPump = now;
    QCoreApplication::processEvents();
}

struct TPicture {
    double FirstMs = 0, RepaintMs = 0, LongestGapMs = 0;
    int Paints = 0;  // up to the whole picture
};

// Runs `change` and the window's own paints until one completes the
// picture (a paint that left tiles for later has asked for the next one);
// then paints the picture again (-1 when that is not whole at once). Only
// the paints after the change count: one while the file opened painted the
// empty view, whose picture was complete.
TPicture PaintedAfter(const std::function<void()>& change) {
    TRasterView& view = View();
    TPicture p;
    const auto start = TClock::now();
    gLastPump = start;
    gLongestGap = 0;
    int paints = 0;
    view.OnPaintOverlay = [&paints](TRasterView&, QPainter&) { ++paints; };
    change();
    paints = 0;
    while (paints == 0 || !view.PictureComplete()) NotePump();
    view.OnPaintOverlay = nullptr;
    p.FirstMs = Ms(start);
    p.Paints = paints;
    NotePump();
    p.LongestGapMs = gLongestGap;
    const auto again = TClock::now();
    view.viewport()->repaint();
    p.RepaintMs = view.PictureComplete() ? Ms(again) : -1;  // -1: not from the cache
    return p;
}

// Opens the file at a zoom into the view (the window's scroll at the
// top-left, as the preview shows a file) up to its first whole paint; then
// paints the visited zoom again.
TPicture Picture(const std::string& file, uint8_t zoom) {
    TRasterView& view = View();
    TRaster& raster = view.Raster();
    raster.Close();
    raster.SetCached(true);
    raster.SetZoom(zoom);
    view.ResetView();
    bench::PaintPending();
    return PaintedAfter([&] {
        raster.LoadFromFile(file);
        view.ResetView();
    });
}

void BM_FirstPicture(benchmark::State& state) {
    const int format = static_cast<int>(state.range(0));
    const std::string& file = ScanFile(format);
    SetPumpHook(NotePump);
    {
        TRaster probe;
        probe.LoadFromFile(file);
        state.counters["width"] = probe.Width();
        state.counters["height"] = probe.Height();
        state.counters["rows_mod_block"] = probe.RowsPerBlock() > 0 ? probe.Height() % probe.RowsPerBlock() : -1;
        state.counters["file_MB"] = double(fs::file_size(file)) / 1048576;
    }
    std::vector<double> decodes, qtBmp;
    std::vector<double> first[3], repaint[3], gap[3], ratio[3];
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            // Decode first in even rounds, last in odd ones.
            const bool decodeFirst = round % 2 == 0;
            double decode = decodeFirst ? DecodeMs(format, file) : 0;
            TPicture pictures[3];
            for (int z = 0; z < 3; ++z) pictures[z] = Picture(file, kZooms[z]);
            if (!decodeFirst) decode = DecodeMs(format, file);
            decodes.push_back(decode);
            if (format == 0) qtBmp.push_back(QtBmpMs(file));
            for (int z = 0; z < 3; ++z) {
                first[z].push_back(pictures[z].FirstMs);
                repaint[z].push_back(pictures[z].RepaintMs);
                gap[z].push_back(pictures[z].LongestGapMs);
                ratio[z].push_back(pictures[z].FirstMs / decode);
            }
        }
        state.SetIterationTime(Median(decodes) / 1000);
    }
    SetPumpHook(nullptr);
    View().Raster().Close();
    state.SetLabel(kFormats[format].Name);
    state.counters["decode_ms"] = Median(decodes);
    if (format == 0) state.counters["qt_bmp_ms"] = Median(qtBmp);
    for (int z = 0; z < 3; ++z) {
        const std::string name = kZoomNames[z];
        state.counters["first_" + name + "_ms"] = Median(first[z]);
        state.counters["ratio_" + name] = Median(ratio[z]);
        state.counters["repaint_" + name + "_ms"] = Median(repaint[z]);
        state.counters["freeze_" + name + "_ms"] = Median(gap[z]);
    }
}

// ---- Large colour JPEG sheets against djpeg ---------------------------------------

const std::string& JpegSheet(int dpi) {
    static std::map<int, std::string> files;
    std::string& file = files[dpi];
    if (file.empty()) {
        const TFormat jpeg{"jpeg", ".jpg", TTiffLayout::Tiles, TTiffCompression::None};
        file = bench::SheetScanFile("view-" + std::to_string(dpi) + "dpi-colour-jpeg.jpg",
                                    bench::SheetFileOptions(jpeg, dpi, 90, false));
    }
    return file;
}

// One decode of the file by djpeg, process start to exit.
double DjpegMs(const std::string& file) {
    const bench::TRun run = bench::RunProgram({"djpeg", "-outfile", "/dev/null", file});
    return run.Ok ? run.Seconds * 1000 : -1;
}

// The open file's zoom changed to `zoom` up to its whole picture: the
// window's own paints, as the operator's zoom button has them (the view
// keeps the middle point, so coming back to a zoom may show more of it);
// then one repaint of what it shows.
TPicture Visit(uint8_t zoom) {
    return PaintedAfter([zoom] { View().Raster().SetZoom(zoom); });
}

void BM_JpegSheet(benchmark::State& state) {
    const int dpi = static_cast<int>(state.range(0));
    const std::string& file = JpegSheet(dpi);
    // Without djpeg there is nothing to compare with: its time would be -1
    // and every ratio negative.
    if (DjpegMs(file) < 0) {
        state.SkipWithError("djpeg did not run (Debian's libjpeg-turbo-progs)");
        return;
    }
    SetPumpHook(NotePump);
    {
        TRaster probe;
        probe.LoadFromFile(file);
        state.counters["width"] = probe.Width();
        state.counters["height"] = probe.Height();
        state.counters["file_MB"] = double(fs::file_size(file)) / 1048576;
    }
    const int rounds = bench::Pairs();
    std::vector<double> decodes, first[3], gap[3], ratio[3], paints[3];
    std::vector<double> visit4, visit8, visitGap4, visitGap8, revisit4, revisit8, revisitGap, repaint4, repaint8;
    std::vector<double> closes;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            const bool decodeFirst = round % 2 == 0;
            double decode = decodeFirst ? DjpegMs(file) : 0;
            TPicture pictures[3];
            for (int z = 0; z < 3; ++z) pictures[z] = Picture(file, kZooms[z]);
            // Open at 1:1: the zooms of the open file, first visits, then again.
            const TPicture quarter = Visit(2), eighth = Visit(1);
            const TPicture quarterAgain = Visit(2), eighthAgain = Visit(1);
            // Closing frees the whole picture: the preview does it when the
            // next file opens.
            const auto closing = TClock::now();
            View().Raster().Close();
            closes.push_back(Ms(closing));
            if (!decodeFirst) decode = DjpegMs(file);
            if (decode < 0) {
                state.SkipWithError("djpeg failed");
                SetPumpHook(nullptr);
                return;
            }
            decodes.push_back(decode);
            for (int z = 0; z < 3; ++z) {
                first[z].push_back(pictures[z].FirstMs);
                gap[z].push_back(pictures[z].LongestGapMs);
                ratio[z].push_back(pictures[z].FirstMs / decode);
                paints[z].push_back(pictures[z].Paints);
            }
            visit4.push_back(quarter.FirstMs);
            visitGap4.push_back(quarter.LongestGapMs);
            visit8.push_back(eighth.FirstMs);
            visitGap8.push_back(eighth.LongestGapMs);
            revisit4.push_back(quarterAgain.FirstMs);
            revisit8.push_back(eighthAgain.FirstMs);
            revisitGap.push_back(std::max(quarterAgain.LongestGapMs, eighthAgain.LongestGapMs));
            repaint4.push_back(std::max(quarter.RepaintMs, quarterAgain.RepaintMs));
            repaint8.push_back(std::max(eighth.RepaintMs, eighthAgain.RepaintMs));
        }
        state.SetIterationTime(Median(decodes) / 1000);
    }
    SetPumpHook(nullptr);
    state.SetLabel(std::to_string(dpi) + " dpi colour JPEG");
    state.counters["djpeg_ms"] = Median(decodes);
    for (int z = 0; z < 3; ++z) {
        const std::string name = kZoomNames[z];
        state.counters["first_" + name + "_ms"] = Median(first[z]);
        state.counters["ratio_" + name] = Median(ratio[z]);
        state.counters["ratio_min_" + name] = *std::min_element(ratio[z].begin(), ratio[z].end());
        state.counters["freeze_" + name + "_ms"] = Median(gap[z]);
        state.counters["freeze_max_" + name + "_ms"] = *std::max_element(gap[z].begin(), gap[z].end());
        state.counters["paints_" + name] = Median(paints[z]);
    }
    state.counters["visit_1_4_ms"] = Median(visit4);
    state.counters["visit_1_4_freeze_ms"] = Median(visitGap4);
    state.counters["visit_1_8_ms"] = Median(visit8);
    state.counters["visit_1_8_freeze_ms"] = Median(visitGap8);
    state.counters["revisit_1_4_ms"] = Median(revisit4);
    state.counters["revisit_1_8_ms"] = Median(revisit8);
    state.counters["revisit_freeze_ms"] = Median(revisitGap);
    state.counters["repaint_1_4_ms"] = Median(repaint4);
    state.counters["repaint_1_8_ms"] = Median(repaint8);
    state.counters["close_ms"] = Median(closes);
    state.counters["close_max_ms"] = *std::max_element(closes.begin(), closes.end());
}

}  // namespace

BENCHMARK(BM_FirstPicture)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_JpegSheet)->Arg(600)->Arg(1200)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gView.reset();
    return 0;
}
