// How much memory opening a TIFF takes, whatever the file claims and
// whatever its layout: at most 64 MB above what the program held before.
//
// Each file is opened in a fresh run of this test program (the disabled
// probe below), so that the peak it reaches (VmHWM, reset before opening)
// is the opening's alone; AddressSanitizer's quarantine, which would keep
// freed memory, is switched off there.
#include "raster/Raster.h"

#include "raster/tiff/TiffFile.h"
#include "tests/raster/RasterTestFixture.h"
#include "tests/raster/TiffLayoutFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tifflayout;

namespace {

constexpr int64_t kBound = int64_t{64} << 20;
const char* const kProbeFile = "TESSAMORIN_MEMORY_PROBE_FILE";
const char* const kProbeResult = "TESSAMORIN_MEMORY_PROBE_RESULT";

int64_t StatusBytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0) return std::atoll(line.c_str() + key.size()) * 1024;
    return -1;
}

struct TProbe {
    bool Ran = false;
    bool Opened = false;
    int64_t PeakBytes = 0;
};

// Opens File (changeable, as the batch run does for image processing) in a
// fresh run of this program and reports what it took.
TProbe ProbeOpening(const std::string& file, const std::string& result) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv(kProbeFile, file.c_str(), 1);
        ::setenv(kProbeResult, result.c_str(), 1);
        ::setenv("ASAN_OPTIONS", "quarantine_size_mb=0:detect_leaks=0", 1);
        // The probe's own test output is of no interest.
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execl("/proc/self/exe", "memory-probe", "--gtest_filter=RasterMemoryProbe.DISABLED_OpenOneFile",
                "--gtest_also_run_disabled_tests", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    TProbe probe;
    std::ifstream in(result);
    int opened = 0;
    probe.Ran = WIFEXITED(status) && WEXITSTATUS(status) == 0 && (in >> opened >> probe.PeakBytes);
    probe.Opened = opened != 0;
    return probe;
}

// A file of 10 KB that claims 30000 x 30000 pixels: one strip of real LZW
// data taken from a small scan.
void WriteHostileTiff(const std::string& path, const std::string& small) {
    WriteLayout(small, TLayout{.Name = "small", .Width = 200, .Height = 24, .RowsPerStrip = 0});
    TIFF* in = TIFFOpen(small.c_str(), "r");
    ASSERT_NE(in, nullptr);
    std::vector<uint8_t> raw(size_t(TIFFGetStrileByteCount(in, 0)));
    ASSERT_GT(TIFFReadRawStrip(in, 0, raw.data(), tmsize_t(raw.size())), 0);
    TIFFClose(in);
    TIFF* out = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    TIFFSetField(out, TIFFTAG_IMAGEWIDTH, 30000u);
    TIFFSetField(out, TIFFTAG_IMAGELENGTH, 30000u);
    TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(out, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(out, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(out, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, 30000u);
    ASSERT_GT(TIFFWriteRawStrip(out, 0, raw.data(), tmsize_t(raw.size())), 0);
    TIFFClose(out);
}

// Writes a grey picture of Layout's size, given as its rows, in the layout's
// strips or tiles.
void WriteGreyLayout(const std::string& path, const TLayout& l, const std::vector<uint8_t>& picture) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(l.Width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(l.Height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, l.Compression);
    const auto rowAt = [&](int y) { return picture.data() + size_t(y) * size_t(l.Width); };
    if (l.Tile > 0) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, l.Tile);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, l.Tile);
        std::vector<uint8_t> tile(size_t(l.Tile) * l.Tile);
        for (int y = 0; y < l.Height; y += int(l.Tile))
            for (int x = 0; x < l.Width; x += int(l.Tile)) {
                std::fill(tile.begin(), tile.end(), uint8_t(0));
                for (int r = 0; r < int(l.Tile) && y + r < l.Height; ++r)
                    std::copy_n(rowAt(y + r) + x, std::min(int(l.Tile), l.Width - x), tile.data() + size_t(r) * l.Tile);
                ASSERT_GE(TIFFWriteTile(tif, tile.data(), uint32_t(x), uint32_t(y), 0, 0), 0);
            }
    } else {
        const uint32_t rows = l.RowsPerStrip == 0 ? uint32_t(l.Height) : l.RowsPerStrip;
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rows);
        for (int y = 0; y < l.Height; y += int(rows)) {
            const int n = std::min(int(rows), l.Height - y);
            ASSERT_GE(TIFFWriteEncodedStrip(tif, TIFFComputeStrip(tif, uint32_t(y), 0), const_cast<uint8_t*>(rowAt(y)),
                                            tmsize_t(size_t(n) * l.Width)),
                      0);
        }
    }
    TIFFClose(tif);
}

class RasterMemory : public rastertest::RasterFixture {
protected:
    TProbe Probe(const std::string& file) { return ProbeOpening(file, File("probe.txt")); }
};

}  // namespace

// The probe: opens the file named by the environment (nothing without it).
TEST(RasterMemoryProbe, DISABLED_OpenOneFile) {
    const char* file = std::getenv(kProbeFile);
    const char* result = std::getenv(kProbeResult);
    if (!file || !result) GTEST_SKIP();
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts from here
    const int64_t before = StatusBytes("VmRSS:");
    bool opened = true;
    try {
        TRaster raster;
        raster.SetReadOnly(false);
        raster.LoadFromFile(file);
        THistogram counts{};
        raster.GetHistogram(counts, true);
    } catch (const std::exception&) {
        opened = false;
    }
    std::ofstream(result) << (opened ? 1 : 0) << ' ' << StatusBytes("VmHWM:") - before << '\n';
}

// Refused before anything is sized from the claim: the 4.4 GB it once took.
TEST_F(RasterMemory, HostileClaimIsRefusedBeforeAllocating) {
    const std::string f = File("hostile.tif");
    WriteHostileTiff(f, File("small.tif"));
    ASSERT_LT(std::filesystem::file_size(f), 12000u);
    const TProbe probe = Probe(f);
    ASSERT_TRUE(probe.Ran);
    EXPECT_FALSE(probe.Opened);
    EXPECT_LE(probe.PeakBytes, kBound);
    RecordProperty("PeakMB", std::to_string(probe.PeakBytes >> 20));
}

// Large grey scans of 4500 x 4000 pixels (72 MB as 32-bit pixels), in
// strips, in one strip of LZW or JPEG data, and in tiles too large to cache.
TEST_F(RasterMemory, LargeTiffsOfEveryLayoutStayWithinTheBound) {
    const TLayout layouts[] = {
        {.Name = "strips", .Width = 4500, .Height = 4000, .RowsPerStrip = 32},
        {.Name = "one-lzw-strip", .Width = 4500, .Height = 4000, .RowsPerStrip = 0},
        {.Name = "one-jpeg-strip", .Width = 4500, .Height = 4000, .Compression = COMPRESSION_JPEG, .RowsPerStrip = 0},
        {.Name = "big-tiles", .Width = 4500, .Height = 4000, .Compression = COMPRESSION_ADOBE_DEFLATE, .Tile = 2048},
    };
    // One grey scan for all of them.
    std::vector<uint8_t> picture(size_t(4500) * 4000);
    for (int y = 0; y < 4000; ++y)
        for (int x = 0; x < 4500; ++x) {
            uint8_t rgb[3];
            ScanPixel(x, y, rgb);
            picture[size_t(y) * 4500 + size_t(x)] = uint8_t((rgb[0] + rgb[1] + rgb[2]) / 3);
        }
    for (const TLayout& l : layouts) {
        const std::string f = File(std::string(l.Name) + ".tif");
        WriteGreyLayout(f, l, picture);
        const TProbe probe = Probe(f);
        ASSERT_TRUE(probe.Ran) << l.Name;
        EXPECT_TRUE(probe.Opened) << l.Name;
        EXPECT_LE(probe.PeakBytes, kBound) << l.Name << ": " << (probe.PeakBytes >> 20) << " MB";
        RecordProperty(std::string("PeakMB-") + l.Name, std::to_string(probe.PeakBytes >> 20));
        std::filesystem::remove(f);
    }
}
