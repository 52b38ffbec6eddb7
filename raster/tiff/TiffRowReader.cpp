/*
 * Reads an image through libtiff's RGBA conversion by one of three routes: TIFFRGBAImageGet over
 * bands, the strip stream, or TIFFReadScanline. The last two hand raw samples to PutRows, which
 * runs libtiff's put routine and flips the band itself. The TIFFRGBAImageBegin state in image_ is
 * set up by the constructor, shared by every route and ended by the destructor. Each route gives
 * the sink bands of at most kTiffBandBytes, with at least one row each.
 */
#include "raster/tiff/TiffRowReader.h"

#include "core/Helpers.h"
#include "core/MessageTable.h"
#include "raster/RasterMessages.h"
#include "raster/tiff/TiffFile.h"
#include "raster/tiff/TiffStripStream.h"

#include <algorithm>
#include <vector>

namespace {

// Bit flags, so both flips can be combined in one value.
enum : int { kFlipHorizontally = 1, kFlipVertically = 2 };

// How a picture stored in Orientation must be flipped to stand upright, as
// libtiff's conversion does it for a top-left request.
int FlipsOf(uint16_t orientation) {
    // Top-left, left-top and any unlisted orientation need no flip.
    switch (orientation) {
        case ORIENTATION_TOPRIGHT:
        case ORIENTATION_RIGHTTOP: return kFlipHorizontally;
        case ORIENTATION_BOTRIGHT:
        case ORIENTATION_RIGHTBOT: return kFlipHorizontally | kFlipVertically;
        case ORIENTATION_BOTLEFT:
        case ORIENTATION_LEFTBOT: return kFlipVertically;
        default: return 0;
    }
}

// Rows of a band: whole units (strips or tile rows) while a unit fits the
// band, else as many rows as fit (the unit is then decoded once per band).
int32_t BandRows(int64_t unitRows, int64_t width, int64_t height) {
    // Width 1000 gives 4000-byte rows, so 4194 rows fit in 16 MiB; with 64-row strips that is 65
    // whole strips, 4160 rows. A unit taller than the fit gives bands of the fit alone.
    const int64_t rowBytes = width * 4;
    const int64_t fit = std::max<int64_t>(1, kTiffBandBytes / rowBytes);
    const int64_t rows = unitRows <= fit ? fit / unitRows * unitRows : fit;
    // Capped at the height, so a small image is read as a single band.
    return static_cast<int32_t>(std::min(rows, height));
}

}  // namespace

// Keeps TIFFRGBAImage and its libtiff state out of the header.
struct TTiffRowReader::TImage {
    TIFFRGBAImage Rgba{};
};

TTiffRowReader::TTiffRowReader(TIFF* tif, std::string fileName)
    : tif_(tif), fileName_(std::move(fileName)), image_(std::make_unique<TImage>()) {
    char message[1024] = {};
    // TIFFRGBAImageOK refuses layouts the conversion cannot handle before Begin sets anything up.
    if (!TIFFRGBAImageOK(tif_, message) || !TIFFRGBAImageBegin(&image_->Rgba, tif_, 0, message)) {
        // TiffCheckCorrupted runs before the generic read error, so a corrupt file is reported as
        // such.
        TiffCheckCorrupted(tif_);
        image_.reset();
        RaiseErrorFmt(MessageText(msgBlockReadErrorFmt), {fileName_});
    }
    // Rows come out top first; the flips the file asks for are applied.
    image_->Rgba.req_orientation = ORIENTATION_TOPLEFT;
}

TTiffRowReader::~TTiffRowReader() {
    if (image_) TIFFRGBAImageEnd(&image_->Rgba);
}

bool TTiffRowReader::Grey() const {
    const uint16_t photometric = image_->Rgba.photometric;
    return photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
}

void TTiffRowReader::RaiseUnlessRead(bool ok) const {
    // A call can report success while libtiff has recorded an error; either case raises.
    TiffCheckCorrupted(tif_);
    if (!ok || !TiffLastError(tif_).empty()) RaiseErrorFmt(MessageText(msgBlockReadErrorFmt), {fileName_});
}

void TTiffRowReader::ReadAll(const TTiffRowsSink& sink) {
    const TIFFRGBAImage& img = image_->Rgba;
    uint16_t planar = PLANARCONFIG_CONTIG, samples = 1;
    TIFFGetFieldDefaulted(tif_, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif_, TIFFTAG_SAMPLESPERPIXEL, &samples);
    // With separate planes a strip is needed for each sample, so the strip size is counted once
    // per plane.
    const int64_t planes = planar == PLANARCONFIG_SEPARATE ? samples : 1;
    const int64_t strips = static_cast<int64_t>(TIFFStripSize64(tif_)) * planes;
    // Clears errors left by the queries above, so RaiseUnlessRead sees only decoding errors.
    TiffClearLastError(tif_);
    // Tiled, YCbCr or small-strip images decode one unit at a time through TIFFRGBAImageGet.
    // Larger strips use the stream when it knows the codec, else scanlines for interleaved
    // samples. A single-strip RGB image 20000 pixels square, 1.2 GB a strip, takes one of the
    // latter two.
    if (TIFFIsTiled(tif_) || img.photometric == PHOTOMETRIC_YCBCR || strips <= kTiffBandBytes)
        ReadBands(sink);
    else if (TTiffStripStream::Supports(tif_))
        ReadStreamed(sink);
    else if (img.isContig)
        ReadScanlines(sink);
    else
        ReadBands(sink);  // separate planes of another codec: a strip of each at a time
}

void TTiffRowReader::ReadBands(const TTiffRowsSink& sink) {
    TIFFRGBAImage& img = image_->Rgba;
    const int64_t w = img.width, h = img.height;
    uint32_t unit = 0;
    if (TIFFIsTiled(tif_))
        TIFFGetField(tif_, TIFFTAG_TILELENGTH, &unit);
    else
        TIFFGetFieldDefaulted(tif_, TIFFTAG_ROWSPERSTRIP, &unit);
    // Clamped because RowsPerStrip defaults to 2^32-1, larger than any height, and a zero
    // TileLength would give BandRows a zero unit.
    const int32_t bandRows = BandRows(std::clamp<int64_t>(unit, 1, h), w, h);
    const bool flipped = FlipsOf(img.orientation) & kFlipVertically;
    std::vector<uint32_t> band(static_cast<size_t>(w * bandRows));
    for (int64_t row = 0; row < h; row += bandRows) {
        const auto count = static_cast<int32_t>(std::min<int64_t>(bandRows, h - row));
        img.row_offset = static_cast<int>(row);
        img.col_offset = 0;
        RaiseUnlessRead(TIFFRGBAImageGet(&img, band.data(), static_cast<uint32_t>(w), static_cast<uint32_t>(count)));
        // For a bottom-up file bands are placed from the bottom: with h 100 and 40-row bands, the
        // band read at row 0 holds picture rows 60..99.
        sink(static_cast<int32_t>(flipped ? h - row - count : row), count, band.data());
    }
}

void TTiffRowReader::ReadScanlines(const TTiffRowsSink& sink) {
    const int64_t w = image_->Rgba.width, h = image_->Rgba.height;
    const int32_t bandRows = BandRows(1, w, h);
    // Rows are requested in increasing order, which TIFFReadScanline needs for compressed strips.
    const auto scanline = static_cast<size_t>(TIFFScanlineSize64(tif_));
    std::vector<uint8_t> samples(scanline * static_cast<size_t>(bandRows));
    std::vector<uint32_t> band(static_cast<size_t>(w * bandRows));
    for (int64_t row = 0; row < h; row += bandRows) {
        const auto count = static_cast<int32_t>(std::min<int64_t>(bandRows, h - row));
        for (int32_t i = 0; i < count; ++i)
            RaiseUnlessRead(TIFFReadScanline(tif_, samples.data() + scanline * static_cast<size_t>(i),
                                             static_cast<uint32_t>(row + i), 0) >= 0);
        // Interleaved samples: a single buffer carries every channel.
        uint8_t* planes[1] = {samples.data()};
        PutRows(row, count, planes, band, sink);
    }
}

void TTiffRowReader::ReadStreamed(const TTiffRowsSink& sink) {
    const int64_t w = image_->Rgba.width, h = image_->Rgba.height;
    const int32_t bandRows = BandRows(1, w, h);
    TTiffStripStream stream(tif_);
    const size_t rowBytes = stream.RowBytes();
    std::vector<std::vector<uint8_t>> samples(static_cast<size_t>(stream.Planes()));
    // One buffer per plane, each holding bandRows rows of that plane.
    for (auto& plane : samples) plane.resize(rowBytes * static_cast<size_t>(bandRows));
    std::vector<uint8_t*> rows(samples.size()), planes(samples.size());
    std::vector<uint32_t> band(static_cast<size_t>(w * bandRows));
    for (int64_t row = 0; row < h; row += bandRows) {
        const auto count = static_cast<int32_t>(std::min<int64_t>(bandRows, h - row));
        for (int32_t i = 0; i < count; ++i) {
            // Points every plane at row i of its buffer, so ReadRow fills that row of all planes
            // at once.
            for (size_t p = 0; p < samples.size(); ++p) rows[p] = samples[p].data() + rowBytes * static_cast<size_t>(i);
            RaiseUnlessRead(stream.ReadRow(rows.data()));
        }
        for (size_t p = 0; p < samples.size(); ++p) planes[p] = samples[p].data();
        PutRows(row, count, planes.data(), band, sink);
    }
}

void TTiffRowReader::PutRows(int64_t row, int32_t count, uint8_t* const* planes, std::vector<uint32_t>& band,
                             const TTiffRowsSink& sink) {
    TIFFRGBAImage& img = image_->Rgba;
    const int64_t w = img.width, h = img.height;
    const auto width = static_cast<uint32_t>(w);
    const auto y = static_cast<uint32_t>(row);
    // libtiff's own conversion routine for the image's sample layout, planes
    // mapped as libtiff maps them: one grey or palette channel serves as red,
    // green and blue, alpha follows the colour channels.
    if (img.isContig) {
        // Both skews are 0 because the sample buffers and the band are packed row after row.
        img.put.contig(&img, band.data(), 0, y, width, static_cast<uint32_t>(count), 0, 0, planes[0]);
    } else {
        const bool oneChannel = img.photometric == PHOTOMETRIC_MINISBLACK ||
                                img.photometric == PHOTOMETRIC_MINISWHITE || img.photometric == PHOTOMETRIC_PALETTE;
        const int colours = oneChannel ? 1 : 3;
        // Grey and palette images use their single plane for all three colours, so alpha is plane
        // 1 there and plane 3 for RGB.
        uint8_t* green = oneChannel ? planes[0] : planes[1];
        uint8_t* blue = oneChannel ? planes[0] : planes[2];
        uint8_t* alpha = img.alpha ? planes[colours] : nullptr;
        img.put.separate(&img, band.data(), 0, y, width, static_cast<uint32_t>(count), 0, 0, planes[0], green, blue,
                         alpha);
    }
    const int flips = FlipsOf(img.orientation);
    uint32_t* first = band.data();
    // Reverses each row of the band in place.
    if (flips & kFlipHorizontally)
        for (uint32_t* line = first; line < first + w * count; line += w) std::reverse(line, line + w);
    // Swaps row i with row count-1-i: with 5 rows, 0 with 4 and 1 with 3, while row 2 stays.
    if (flips & kFlipVertically)
        for (int32_t i = 0; i < count / 2; ++i)
            std::swap_ranges(first + w * i, first + w * (i + 1), first + w * (count - 1 - i));
    // A vertically flipped band is placed from the bottom: h 50, row 0, count 20 puts it at
    // picture rows 30..49.
    sink(static_cast<int32_t>(flips & kFlipVertically ? h - row - count : row), count, band.data());
}
