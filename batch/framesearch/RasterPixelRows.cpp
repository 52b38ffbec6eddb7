#include "batch/framesearch/RasterPixelRows.h"

#include "platform/RegularFile.h"
#include "raster/RasterBmpLayout.h"
#include "raster/RasterGrayRect.h"

#include <algorithm>
#include <cstdint>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Rows of a rectangle lie a whole image row apart in memory, too far for
// the processor to guess the next: the pixels of the rows up to this many
// rows ahead are asked for while a row is converted, the first ones all at
// once (a template square's row of cells takes eight rows).
constexpr int32_t kPrefetchRows = 16;

// A read of a page not yet mapped in maps in, with it, pages around it that
// the system's cache holds: those of the 64 KB around it, or the whole piece
// of the cache it lies in, which newer systems keep in pieces of up to 2 MB,
// aligned in the file. The part of a map held in memory is counted in such
// pieces.
constexpr uint64_t kResidentUnit = 2 * 1024 * 1024;

// Whether no block of the raster's cache holds changes its file lacks.
bool FileHoldsThePixels(const TRaster& raster) {
    const TBlockCache& blocks = raster.Blocks();
    for (int i = 0; i < blocks.Count(); ++i)
        if (blocks.At(i).HoldsBlock && blocks.At(i).Modified) return false;
    return true;
}

// Whether the BMP file still has the layout the raster read from it.
bool SameLayout(const std::string& fileName, const TRaster& raster) {
    const int fd = TryOpenRegularFile(fileName, O_RDONLY);  // never blocks on a FIFO put in its place
    if (fd < 0) return false;
    uint8_t head[kBmpFileHeaderSize + kBmpInfoHeaderSize + 12] = {};
    struct stat st {};
    const ssize_t got = fstat(fd, &st) == 0 ? pread(fd, head, sizeof head, 0) : -1;
    close(fd);
    if (got <= 0) return false;
    try {
        const TBmpLayout layout = ParseBmpLayout(head, got, st.st_size);
        return layout.Width == raster.Width() && layout.Height == raster.Height() &&
               layout.BitCount == raster.BitCount() && layout.DataOffset == raster.DataOffset() &&
               layout.Stride == raster.Stride() && !layout.IsRle();
    } catch (...) {
        return false;
    }
}

}  // namespace

TRasterPixelRows::TRasterPixelRows(TRaster& raster, int64_t residentBytes) {
    if (raster.Width() <= 0 || raster.Height() <= 0) return;
    if (raster.IsFullInMemory()) {
        TDIB& image = raster.LoadFullImage();
        if ((image.BitCount() != 24 && image.BitCount() != 32) || image.Width() != raster.Width() ||
            image.Height() != raster.Height())
            return;
        bytesPerPixel_ = image.BitCount() / 8;
        rowStep_ = image.RowStep();
        top_ = image.ScanLineReadOnly(0);
        return;
    }
    // A rotation still to be rendered, or a changed block, is not in the
    // file yet: both are written there first (a raster's own work copy).
    raster.FlushBlocks();
    if (raster.FileType() == ftBmp && !raster.Tiled() && (raster.BitCount() == 24 || raster.BitCount() == 32) &&
        FileHoldsThePixels(raster))
        Map(raster);
    if (mapped_) {
        const auto units = static_cast<int64_t>((mapped_->Size() + kResidentUnit - 1) / kResidentUnit);
        residentUnits_ = std::max<int64_t>(residentBytes / static_cast<int64_t>(kResidentUnit), 2);
        touched_.assign(static_cast<size_t>((units + 63) / 64), 0);
    }
}

bool TRasterPixelRows::Map(TRaster& raster) {
    const std::string& name = raster.WorkCopy() ? raster.WorkFileName() : raster.FileName();
    if (!SameLayout(name, raster)) return false;
    const int32_t height = raster.Height();
    auto mapped = std::make_unique<TMappedRows>(name, raster.DataOffset(), raster.Stride(),
                                                int64_t{raster.Width()} * (raster.BitCount() / 8), height);
    // Rows 0 and Height - 1 lie at the file's end and start: all rows are there.
    if (!mapped->Row(0) || !mapped->Row(height - 1)) return false;
    mapped_ = std::move(mapped);
    fileName_ = name;
    bytesPerPixel_ = raster.BitCount() / 8;
    rowStep_ = -int64_t{raster.Stride()};  // bottom-up rows
    top_ = mapped_->Row(0);
    return true;
}

TRasterPixelRows::~TRasterPixelRows() = default;

void TRasterPixelRows::Touch(const uint8_t* begin, const uint8_t* end) const {
    const uint8_t* start = mapped_->Data();
    const auto first = static_cast<uint64_t>(begin - start) / kResidentUnit;
    const auto last = static_cast<uint64_t>(end - 1 - start) / kResidentUnit;
    for (uint64_t unit = first; unit <= last; ++unit) {
        const uint64_t bit = uint64_t{1} << (unit % 64);
        if (touched_[unit / 64] & bit) continue;
        if (static_cast<int64_t>(inMemory_.size()) >= residentUnits_) GiveBackOldest();
        touched_[unit / 64] |= bit;
        inMemory_.push_back(unit);
    }
}

void TRasterPixelRows::GiveBackOldest() const {
    // The file's pages leave this program's memory and stay in the cache:
    // a later read of them maps them in again, unchanged.
    const uint64_t unit = inMemory_.front();
    inMemory_.pop_front();
    touched_[unit / 64] &= ~(uint64_t{1} << (unit % 64));
    const auto from = static_cast<int64_t>(unit * kResidentUnit);
    mapped_->GiveBack(from, from + static_cast<int64_t>(kResidentUnit));
}

bool TRasterPixelRows::Failed() const { return mapped_ && mapped_->Failed(); }

void TRasterPixelRows::GrayRect(const TRect& r, int32_t step, uint8_t* const* rows) const {
    const auto count = static_cast<int32_t>((int64_t{r.Right} - r.Left) / step + 1);
    const int64_t advance = int64_t{step} * bytesPerPixel_;
    const int64_t span = (count - 1) * advance + bytesPerPixel_;
    // A line of memory for each pixel when they lie a line or more apart,
    // else every line of the run of them. (Written out here: a function
    // that only asks memory in ahead counts as one without effect, and a
    // call of it may be dropped.)
    const int64_t stride = advance >= 64 ? advance : 64;
    int32_t asked = r.Top;  // rows before it are asked for
    const auto askUpTo = [&](int32_t last) {
        for (; asked <= last; ++asked) {
            if (!rows[asked - r.Top]) continue;
            const uint8_t* p = Row(asked) + int64_t{r.Left} * bytesPerPixel_;
            for (int64_t offset = 0; offset < span; offset += stride) __builtin_prefetch(p + offset);
            __builtin_prefetch(p + span - 1);
        }
    };
    for (int32_t y = r.Top; y <= r.Bottom; ++y) {
        askUpTo(std::min(r.Bottom, y + kPrefetchRows));
        if (uint8_t* gray = rows[y - r.Top]) {
            const uint8_t* p = Row(y) + int64_t{r.Left} * bytesPerPixel_;
            if (mapped_) Touch(p, p + span);
            GrayOfBgrPixels(p, bytesPerPixel_, step, count, gray);
        }
    }
}
