// Saving a 10000 x 8000 24-bit scan as a tiled (256 x 256) JPEG TIFF at
// quality 75 without chroma subsampling, against the programs a user would
// pick for the same job, each a process of its own timed from start to exit
// (process start counted on every side), one thread:
//  - ours: this program started again as `TiffSaveBench --save in.bmp
//    out.tif`: TRaster::SaveToFile of the BMP opened read-only and held in
//    blocks (bands read from the file; the batch run's work copy is mapped
//    instead), with the header reserve;
//  - `vips tiffsave in.v out.tif --tile --tile-width 256 --tile-height 256
//    --compression jpeg --Q 75 --rgbjpeg` (VIPS_CONCURRENCY=1): the only way
//    vips 8.14 writes JPEG tiles without subsampling the chroma (it then
//    skips the YCbCr conversion and stores R, G, B); also, for information,
//    the same without --rgbjpeg (YCbCr with 2 x 2 chroma subsampling);
//  - `cjpeg -quality 75 -sample 1x1 in.ppm` (libjpeg-turbo-progs): one
//    JPEG of the same pixels, YCbCr 4:4:4, the codec's own floor.
// Every input is the same pixels in the program's uncompressed native form
// (BMP, vips' .v, PPM), read from the page cache. Our save ends by waiting
// for its file to reach the disk (the result must be safe before a source
// may go); the peers' outputs are synced too, in their time. Every output is
// read back (libtiff, libjpeg) and must have the image's size.
// Run it alone: TiffSaveBench (peers from scripts/install-bench-deps.sh).
#include "bench/BenchImage.h"
#include "bench/PairedRuns.h"
#include "platform/FileSystem.h"
#include "raster/Raster.h"
#include "raster/jpeg/JpegCodec.h"

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <cstring>
#include <filesystem>

namespace {

std::string gDir;
std::string gSelf;

bool TiffReadable(const std::string& file) {
    TIFF* tif = TIFFOpen(file.c_str(), "r");
    if (!tif) return false;
    uint32_t w = 0, h = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    std::vector<uint32_t> tile(256 * 256);
    // The last tile, decoded.
    const bool ok = w == uint32_t(bench::kWidth) && h == uint32_t(bench::kHeight) &&
                    TIFFReadRGBATile(tif, (w - 1) / 256 * 256, (h - 1) / 256 * 256, tile.data()) == 1;
    TIFFClose(tif);
    return ok;
}

bool JpegReadable(const std::string& file) {
    try {
        TJpegReader reader(file);
        reader.Start();
        std::vector<uint8_t> row(size_t(reader.Width()) * reader.Components());
        for (int y = 0; y < reader.Height(); ++y) reader.ReadRow(row.data());
        return reader.Width() == bench::kWidth && reader.Height() == bench::kHeight;
    } catch (...) {
        return false;
    }
}

bench::TRun Ours() { return bench::RunProgram({gSelf, "--save", gDir + "in.bmp", gDir + "ours.tif"}); }

bool CheckOurs(int side) { return side == 1 || TiffReadable(gDir + "ours.tif"); }

void Report(benchmark::State& state, const bench::TComparison& c) {
    if (!c.Ok) state.SkipWithError("a run failed");
    state.counters["ratio_min"] = c.RatioMin();
    state.counters["ratio_median"] = c.RatioMedian();
    state.counters["ours_peak_MB"] = c.OursPeakMb;
    state.counters["peer_peak_MB"] = c.PeerPeakMb;
    state.SetIterationTime(bench::Median(c.Ours));
}

void Vips(benchmark::State& state, bool rgb) {
    for (auto _ : state) {
        std::vector<std::string> args = {"vips",         "tiffsave", gDir + "in.v", gDir + "vips.tif", "--tile",
                                         "--tile-width", "256",      "--tile-height", "256", "--compression",
                                         "jpeg",         "--Q",      "75"};
        if (rgb) args.push_back("--rgbjpeg");
        const bench::TComparison c = bench::ComparePairs(
            bench::Pairs(), Ours,
            [&] { return bench::RunProgramSynced(args, gDir + "vips.tif", {"VIPS_CONCURRENCY=1"}); },
            [](int side) { return side == 0 ? CheckOurs(0) : TiffReadable(gDir + "vips.tif"); });
        bench::PrintRow("SaveTiff 80 Mpx, tiled JPEG Q75 4:4:4 with reserve",
                        rgb ? "vips tiffsave --rgbjpeg (no subsampling), 1 thread"
                            : "vips tiffsave, YCbCr 2x2 subsampled (information), 1 thread",
                        c);
        Report(state, c);
    }
}

void BM_SaveTiffAgainstVips(benchmark::State& state) { Vips(state, true); }
void BM_SaveTiffAgainstVipsSubsampled(benchmark::State& state) { Vips(state, false); }

void BM_SaveTiffAgainstCjpeg(benchmark::State& state) {
    for (auto _ : state) {
        const bench::TComparison c = bench::ComparePairs(
            bench::Pairs(), Ours,
            [] {
                return bench::RunProgramSynced(
                    {"cjpeg", "-quality", "75", "-sample", "1x1", "-outfile", gDir + "cjpeg.jpg", gDir + "in.ppm"},
                    gDir + "cjpeg.jpg");
            },
            [](int side) { return side == 0 ? CheckOurs(0) : JpegReadable(gDir + "cjpeg.jpg"); });
        bench::PrintRow("SaveTiff 80 Mpx, tiled JPEG Q75 4:4:4 with reserve", "cjpeg -quality 75 -sample 1x1", c);
        Report(state, c);
    }
}

BENCHMARK(BM_SaveTiffAgainstVips)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveTiffAgainstCjpeg)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveTiffAgainstVipsSubsampled)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The binary P6 file of the same pixels.
void WritePpm(const std::string& fileName) {
    std::FILE* f = std::fopen(fileName.c_str(), "wb");
    if (!f) std::abort();
    std::fprintf(f, "P6\n%d %d\n255\n", bench::kWidth, bench::kHeight);
    std::vector<uint8_t> row(size_t(bench::kWidth) * 3);
    for (int32_t y = 0; y < bench::kHeight; ++y) {
        for (int32_t x = 0; x < bench::kWidth; ++x) bench::PixelAt(x, y, row.data() + size_t(x) * 3);
        std::fwrite(row.data(), 1, row.size(), f);
    }
    if (std::fclose(f) != 0) std::abort();
}

// Our side's process: open the BMP held in blocks, save it.
int SaveOnce(const std::string& in, const std::string& out) {
    try {
        TRaster raster;
        raster.LoadFromFile(in);
        raster.SaveToFile(out, ftTiff, 1u << 16 | 75);
        return raster.IsFullInMemory() ? 1 : 0;
    } catch (...) {
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--save") == 0) return SaveOnce(argv[2], argv[3]);
    benchmark::Initialize(&argc, argv);
    gSelf = std::filesystem::canonical("/proc/self/exe").string();
    gDir = TempDirectory() + "tiffsave-bench-" + std::to_string(::getpid()) + "/";
    std::filesystem::create_directories(gDir);
    bench::WriteBmp(gDir + "in.bmp");
    WritePpm(gDir + "in.ppm");
    // vips' own format, made from the same pixels before timing.
    bench::WriteTiff(gDir + "in.tif");
    if (!bench::RunProgram({"vips", "copy", gDir + "in.tif", gDir + "in.v"}).Ok)
        std::fprintf(stderr, "vips copy failed\n");
    std::filesystem::remove(gDir + "in.tif");
    bench::PrintHeader();
    benchmark::RunSpecifiedBenchmarks();
    std::filesystem::remove_all(gDir);
    benchmark::Shutdown();
    return 0;
}
