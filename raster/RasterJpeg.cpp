// Opening a JPEG file: always decoded whole into the first block, through
// the libjpeg reader of raster/jpeg/JpegCodec.h (a source manager of our own with
// a 512 KB buffer, a silent error manager).
//
// Colour rows come from libjpeg-turbo as B, G, R, the bitmap's byte order,
// straight into the bitmap's rows: no pass over the whole picture follows
// the decoding. A CMYK image (held as stored, 32 bits) has its bytes 0 and
// 2 exchanged run by run, as a 32-bit bitmap holds blue in byte 0; so does
// colour from a libjpeg without the extended colour spaces.
// The window's events are handled between runs of rows, within a run that
// takes long, and while libjpeg reads the scans of a progressive image
// before its first row, so that
// opening a large scan never holds the window for long; the raster refuses
// meanwhile to be closed, reloaded or changed under its decoder (Loading).
//
// Opened at 1/16, the zoom at which a sheet shows whole or nearly so, the
// picture is made as the rows come (TReducedRows), a few rows at a time
// while they are still in the processor's caches: a view then finds every
// tile at its first paint, with no pass over the whole picture after the
// decoding. At the finer reducing zooms a view shows a part of the image,
// and makes the tiles of that part only (a sixth of a 1200 dpi sheet at
// 1/8 in a maximised preview).
#include "raster/Raster.h"

#include "raster/jpeg/JpegCodec.h"
#include "raster/RasterImageLimits.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

namespace {

using TClock = std::chrono::steady_clock;

// A few milliseconds of decoding for a scan (about 15 ms for a 1200 dpi
// sheet 21000 pixels wide).
constexpr int32_t kRowsBetweenPumps = 128;
// Rows whose memory is asked for at once (1 MB of a 1200 dpi sheet): a
// stall of the system's memory supply then holds the window for one such
// piece at most before the clock is looked at again.
constexpr int32_t kRowsPerPiece = 16;
// Rows decoded before they are reduced: few enough to be still in the
// processor's caches (4 rows of a 1200 dpi sheet: 250 KB), and a whole part
// of a piece.
constexpr int32_t kRowsPerReduction = 4;
static_assert(kRowsBetweenPumps % kRowsPerPiece == 0 && kRowsPerPiece % kRowsPerReduction == 0);

// Has the system provide the memory of rows [first, last) at once, ahead of
// the decoder: a whole image's fresh memory is otherwise supplied page by
// page as it is first written, a fault each (a third of the decoding's time
// for a 1200 dpi sheet on a virtual machine); in one call the system does
// the same work without the faults (a quarter). Where the call is unknown
// (before Linux 5.14) the pages come as they are written. A page that rows
// of two calls share comes as the decoder writes it.
void ProvideRows(TDIB& bitmap, int32_t first, int32_t last) {
#ifdef MADV_POPULATE_WRITE
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pageSize <= 0 || last <= first) return;
    // A bottom-up bitmap: the last row lies lowest.
    const auto low = reinterpret_cast<uintptr_t>(bitmap.ScanLine(last - 1));
    const auto high = reinterpret_cast<uintptr_t>(bitmap.ScanLine(first)) + static_cast<uintptr_t>(bitmap.RowSize());
    const auto page = static_cast<uintptr_t>(pageSize);
    const uintptr_t from = (std::min(low, high - 1) + page - 1) / page * page;
    const uintptr_t to = std::max(low, high) / page * page;
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)bitmap, (void)first, (void)last;
#endif
}

// Exchanges bytes 0 and 2 of each pixel of rows [first, last) of a 24- or
// 32-bit bitmap (SwapRedBlue, a run of rows at a time).
void SwapRedBlueRows(TDIB& bitmap, int32_t first, int32_t last) {
    const int32_t bytesPerPixel = bitmap.BitCount() / 8;
    for (int32_t y = first; y < last; ++y) {
        uint8_t* p = bitmap.ScanLine(y);
        for (int32_t x = 0; x < bitmap.Width(); ++x, p += bytesPerPixel) std::swap(p[0], p[2]);
    }
}

}  // namespace

void TRaster::LoadJpeg(const std::string& fileName) {
    PumpWhileLoading();
    TJpegReader reader(fileName);
    reader.ReadHeader();
    const int32_t bitCount = reader.Components() * 8;
    // Before decompression starts: libjpeg then allocates the coefficients of
    // a progressive image whole, as large as the size the header claims.
    CheckImageSize(reader.Width(), reader.Height(), bitCount);
    const bool swap = bitCount == 32 || (bitCount == 24 && !reader.DeliverBgr());
    // A progressive image is read whole here, scan after scan.
    reader.SetProgress([this] { PumpWhileLoading(); });
    reader.StartDecompress();
    width_ = reader.Width();
    height_ = reader.Height();
    bitCount_ = static_cast<uint8_t>(bitCount);
    // The density unit decides: dots per inch, dots per centimetre, or no
    // resolution known (0) when the file gives only an aspect ratio.
    JpegDensityToDpi(reader.DensityUnit(), reader.XDensity(), reader.YDensity(), xResolution_, yResolution_);
    // A JPEG file does not store its quality: 0 means "unknown".
    quality_ = 0;

    TDIB& bitmap = blocks_.First().Bitmap;
    blocks_.First().Forget();
    bitmap.ColorTable = MakeGreyColorTable();
    bitmap.SetSize(width_, height_, bitCount_);
    // The 1/16 picture, when the load begins at that zoom.
    const bool overview = cached_ && zoomIndex_ == 0;
    TReducedRows reduced(overview ? 0 : kZoomIndex1To1, bitmap, width_, height_);
    try {
        // Scan lines go straight into the bitmap's rows, top row first. The
        // events run after every run of rows, and within a run that is slow:
        // on a machine whose other work holds the process, or whose system
        // is slow to supply memory, a run of a large sheet can take ten
        // times its usual time.
        auto lastPump = TClock::now();
        const auto pump = [&] {
            PumpWhileLoading();
            lastPump = TClock::now();
        };
        for (int32_t y = 0; y < height_;) {
            const int32_t runEnd = std::min(height_, y + kRowsBetweenPumps);
            while (y < runEnd) {
                const int32_t pieceEnd = std::min(runEnd, y + kRowsPerPiece);
                ProvideRows(bitmap, y, pieceEnd);
                while (y < pieceEnd) {
                    const int32_t first = y;
                    const int32_t last = std::min(pieceEnd, y + kRowsPerReduction);
                    for (; y < last; ++y) reader.ReadRow(bitmap.ScanLine(y));
                    if (swap) SwapRedBlueRows(bitmap, first, last);
                    reduced.Add(first, last);
                }
                if (y < runEnd && TClock::now() - lastPump >= longestWithoutEvents_) pump();
            }
            pump();
        }
        reader.Finish();
    } catch (...) {
        bitmap.Clear();
        throw;
    }
    AdoptWholeImage();
    if (overview) reduced.GiveTiles(reduced_);
    fileType_ = ftJpeg;
}
