/*
 * Drives one load. ReadTIFF reads the header and first directory, checks dimensions, layout, size
 * and encoding, and plans and checks every strip; only then does it size the bitmap and decode the
 * strips into it. Each entry point wraps a stream, memory block or file in a TTIFFFile, copies its
 * bitmap out only after the load succeeds, and turns std::bad_alloc into EOutOfMemory.
 */
#include "raster/tiff/reader/TiffReader.h"

#include "core/Errors.h"
#include "raster/dib/DIBErrors.h"
#include "raster/dib/DIBMessages.h"
#include "raster/RasterIoMessages.h"
#include "raster/Stream.h"
#include "raster/tiff/reader/TiffIfd.h"
#include "raster/tiff/reader/TiffImageInfo.h"
#include "raster/tiff/reader/TiffReaderMessages.h"
#include "raster/tiff/reader/TiffStrips.h"

#include <algorithm>
#include <new>

namespace {

constexpr uint16_t kTiffVersion = 42;
constexpr uint16_t kTagXResolution = 282;
constexpr uint16_t kTagYResolution = 283;
constexpr uint16_t kTagResolutionUnit = 296;

// The reader holds the whole image: the largest side it takes (that of the
// raster) and the largest bitmap.
constexpr int64_t kMaxTiffSide = 100000;
constexpr int64_t kMaxTiffBitmapBytes = int64_t{1} << 30;

void CheckSize(const TTiffImageInfo& info, const TTiffPixelLayout& layout) {
    // A bitmap row is padded to 4 bytes: width 10 at 24 bits gives (240 + 31) / 32 * 4 = 32 bytes.
    // The larger of this and the file's row, times the height, must stay within 1 GiB.
    const int64_t bitmapRow = (int64_t{info.Width} * layout.BitmapBits + 31) / 32 * 4;
    const int64_t largerRow = std::max(bitmapRow, layout.BytesPerLine);
    const bool ok = info.Width <= kMaxTiffSide && info.Height <= kMaxTiffSide &&
                    largerRow * info.Height <= kMaxTiffBitmapBytes;
    if (!ok) RaiseGraphicFormat(msgImageTooLarge);
}

void CheckEncoding(const TTiffImageInfo& info) {
    const uint32_t c = info.Compression;
    if (c != 1 && c != 5 && c != 32773) throw EGraphicFormat(errUnsupportedCompression.Msg);
    if (info.Predictor != 1) RaiseGraphicFormat(msgTiffUnsupportedPredictor);
    // Planar configuration only matters with more than one sample, so a one-sample file passes
    // whatever its value.
    if (info.SamplesPerPixel > 1 && info.PlanarConfig != 1) RaiseGraphicFormat(msgTiffUnsupportedPlanar);
}

}  // namespace

void TTIFFFile::Load(TStream& stream) {
    stream.SetPosition(0);
    // start_ is what the stream reports after the seek, and every TIFF offset is counted from
    // there.
    start_ = stream.Position();
    ReadTIFF(stream);
}

void TTIFFFile::ReadTIFF(TStream& stream) {
    TTiffSource source(stream, start_);
    source.ReadAt(0, header_.data(), 8);
    // Any first two bytes other than "MM" are read as little-endian; the version test then refuses
    // a header whose 42 does not come out in that order.
    bigEndian_ = header_[0] == 'M' && header_[1] == 'M';
    source.SetBigEndian(bigEndian_);
    if (source.U16(header_.data() + 2) != kTiffVersion) throw EGraphicFormat(errUnsupportedTiffVersion.Msg);

    // The first directory's offset is the header's last four bytes; a directory count or offset
    // outside the file raises "TIF file corrupted".
    entries_ = ReadIfdEntries(source, source.U32(header_.data() + 4));
    const TTiffTags tags(source, entries_);
    const TTiffImageInfo info = ReadImageInfo(tags);
    // Resolutions are read before the dimensions are checked, so a zero denominator raises "TIF
    // file corrupted" even in a file that would be refused later.
    xResolution_ = tags.Rational(kTagXResolution);
    yResolution_ = tags.Rational(kTagYResolution);
    resolutionUnit_ = tags.Value(kTagResolutionUnit);

    if (info.Width == 0 || info.Height == 0) RaiseGraphicFormat(msgTiffIllegalDimensions);
    const TTiffPixelLayout layout = ChoosePixelLayout(info);
    CheckSize(info, layout);
    const TColorTable colorTable = MakeTiffColorTable(info, tags);
    // Encoding is checked before PlanStrips, which treats every compression other than none as
    // needing byte counts and bounds its output with MaxDecoded.
    CheckEncoding(info);
    const std::vector<TTiffStrip> strips = PlanStrips(info, layout, source);

    // The bitmap is touched only after every strip has been checked, so a refused file never gets
    // a sized bitmap.
    bitmap_.Clear();
    bitmap_.ColorTable = colorTable;
    bitmap_.PixelFormat = PixelFormat888();
    bitmap_.SetSize(static_cast<int32_t>(info.Width), static_cast<int32_t>(info.Height), layout.BitmapBits);
    ReadStrips(strips, info, layout, source, bitmap_);
}

void LoadTiffImage(TStream& stream, TDIB& bitmap) {
    TTIFFFile file;
    try {
        file.Load(stream);
    } catch (const std::bad_alloc&) {
        RaiseDIBError<EOutOfMemory>(msgOutOfMemory);
    }
    bitmap.Assign(file.Bitmap());
}

void DecodeTiffImage(const uint8_t* data, size_t size, TDIB& bitmap) {
    TGlobalMemoryStream stream(data, static_cast<int64_t>(size));
    LoadTiffImage(stream, bitmap);
}

void LoadTiffImage(const std::string& fileName, TDIB& bitmap) {
    TFileStream stream(fileName, TFileMode::fmOpenRead);
    LoadTiffImage(stream, bitmap);
}
