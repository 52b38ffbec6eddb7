// Opening a TIFF file through the program's libtiff binding (TiffFile.h): its
// tags fill the raster's fields, its orientation block is read, its
// reduced-resolution subfiles become pyramid levels (RasterTiffPyramid.cpp;
// only looked at for an image read into a work copy),
// and the image is read block by block when it is tiled with tiles small
// enough to cache; otherwise it is read band by band into a work copy, or
// whole with FullInMemory (RasterTiffCopy.cpp).
#include "raster/Raster.h"

#include "core/Helpers.h"
#include "core/MessageTable.h"
#include "core/TiffOrientationBlock.h"
#include "raster/RasterImageLimits.h"
#include "raster/RasterIoMessages.h"
#include "raster/RasterMessages.h"
#include "raster/Stream.h"
#include "raster/tiff/TiffDataCheck.h"
#include "raster/tiff/TiffFile.h"
#include "raster/tiff/TiffStreamOver.h"
#include "raster/tiff/TiffTileRows.h"

#include <tiffio.h>

namespace {

int32_t ToInt32(uint32_t v) { return v > uint32_t(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(v); }

}  // namespace

void TRaster::OpenTiff(const std::string& fileName) {
    if (readOrientation_) hasOrientation_ = ReadTiffOrientation(fileName, orientation_, groundPoints_);

    // By name first; a file that cannot be opened that way is tried once
    // more through a stream (no pyramid then). A corrupted file is not retried.
    bool byName = true;
    try {
        tiff_ = TiffOpenFile(fileName, "r");
    } catch (const ETiffCannotOpen&) {
        tiff_ = nullptr;
    }
    if (!tiff_) {
        byName = false;
        auto stream = std::make_shared<TTiffStreamOver<TFileStream>>(fileName, TFileMode::fmOpenRead);
        tiff_ = TiffOpenStream(*stream, "r");
        if (!tiff_) RaiseError(MessageText(msgTiffCannotOpen));
        tiffStream_ = stream;
    }

    ReadTiffInfo();
    TiffCheckCorrupted(tiff_);
    CheckImageSize(width_, height_, 0);
    // Nothing is sized from a claim the file's data cannot back.
    if (!TiffDataCanHoldImage(tiff_)) RaiseError(MessageText(msgTiffCorrupted));
    const int64_t tileBytes = int64_t{tileWidth_} * tileHeight_ * 4;
    if (tiled_ && tileBytes > kMaxTileBytes) RaiseError(MessageText(msgImageTooLarge));

    // A copy is read like a BMP, and its reduced-resolution subfiles serve
    // no drawing: the image's own handle tells whether the file has a
    // pyramid. Otherwise they are held open as pyramid levels. A file opened
    // through a stream has none.
    const bool copy = !fullInMemory_ && (!tiled_ || tileBytes > kMaxBlockTileBytes);
    bool hasPyramid = false;
    if (byName && copy) {
        hasPyramid = FileHasPyramid();
    } else if (byName) {
        OpenPyramid(fileName);
        hasPyramid = HasPyramid();
    }
    fileType_ = ftTiff;
    fileFacts_ = {ftTiff, tiled_, hasPyramid};
    if (fullInMemory_)
        LoadFullImage();
    else if (copy)
        CopyTiffToWorkFile(fileName);
}

void TRaster::ReadTiffInfo() {
    uint32_t subfileType = 0;
    if (TIFFGetField(tiff_, TIFFTAG_SUBFILETYPE, &subfileType))
        newSubfileType_ = subfileType == 1 || subfileType == 2 ? static_cast<uint8_t>(subfileType) : 0;

    uint32_t w = 0, h = 0;
    TIFFGetField(tiff_, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tiff_, TIFFTAG_IMAGELENGTH, &h);
    width_ = ToInt32(w);
    height_ = ToInt32(h);

    // Inch values are taken as they are, centimetre values converted with the
    // program's inch; any other unit (or none) keeps the resolution.
    uint16_t unit = 0;
    float xRes = 0, yRes = 0;
    TIFFGetField(tiff_, TIFFTAG_RESOLUTIONUNIT, &unit);
    TIFFGetField(tiff_, TIFFTAG_XRESOLUTION, &xRes);
    TIFFGetField(tiff_, TIFFTAG_YRESOLUTION, &yRes);
    if (unit == RESUNIT_INCH) {
        xResolution_ = xRes;
        yResolution_ = yRes;
    } else if (unit == RESUNIT_CENTIMETER) {
        xResolution_ = static_cast<float>(xRes * 2.539457);
        yResolution_ = static_cast<float>(yRes * 2.539457);
    }

    // Known to libtiff only while its JPEG codec is active.
    uint16_t compression = 0;
    int quality = 0;
    TIFFGetField(tiff_, TIFFTAG_COMPRESSION, &compression);
    if (compression == COMPRESSION_JPEG && TIFFGetField(tiff_, TIFFTAG_JPEGQUALITY, &quality)) quality_ = quality;
    else quality_ = 0;

    uint32_t tw = 0, th = 0;
    if (TIFFGetField(tiff_, TIFFTAG_TILEWIDTH, &tw) && tw != 0) tileWidth_ = ToInt32(tw);
    if (TIFFGetField(tiff_, TIFFTAG_TILELENGTH, &th) && th != 0) tileHeight_ = ToInt32(th);
    tiled_ = TIFFIsTiled(tiff_) != 0;

    uint16_t bitsPerSample = 0, samplesPerPixel = 0;
    TIFFGetField(tiff_, TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
    TIFFGetField(tiff_, TIFFTAG_SAMPLESPERPIXEL, &samplesPerPixel);
    bitCount_ = static_cast<uint8_t>(bitsPerSample * samplesPerPixel);
    colorCount_ = 0;
}

void TRaster::ReadTiffTile(const TRect& r, TDIB& bitmap) {
    if (TTiffTileRows* reader = TiffTileReader()) {
        reader->ReadTileBgra(r.Left, r.Top, bitmap);
        return;
    }
    // The tile raster libtiff fills is bottom-up with rows of exactly
    // TileWidth words: the layout of the 32-bit bitmap sized to the tile.
    TiffClearLastError(tiff_);
    const int ok = TIFFReadRGBATile(tiff_, static_cast<uint32_t>(r.Left), static_cast<uint32_t>(r.Top),
                                    reinterpret_cast<uint32_t*>(bitmap.PBits()));
    TiffCheckCorrupted(tiff_);
    if (!ok || !TiffLastError(tiff_).empty()) RaiseErrorFmt(MessageText(msgBlockReadErrorFmt), {fileName_});
    SwapRedBlue(bitmap);  // R, G, B, A in memory; the bitmap wants B, G, R
}

TTiffTileRows* TRaster::TiffTileReader() {
    if (tileReaderChecked_) return tileReader_.get();
    tileReaderChecked_ = true;
    for (int bits : {8, 24}) {
        if (!TTiffTileRows::Supports(tiff_, bits)) continue;
        auto reader = std::make_unique<TTiffTileRows>(tiff_, fileName_, bits);
        if (reader->Usable()) tileReader_ = std::move(reader);
        break;
    }
    return tileReader_.get();
}

void TRaster::ReadWholeTiff(TDIB& bitmap) {
    // The image's handle is closed afterwards on every way out: a whole image
    // holds no file (the pyramid levels stay open for what the file offers).
    struct TCloseAfter {
        TIFF*& Tiff;
        std::shared_ptr<ITiffStream>& Stream;
        ~TCloseAfter() {
            if (Tiff) TIFFClose(Tiff);
            Tiff = nullptr;
            Stream.reset();
        }
    } closeAfter{tiff_, tiffStream_};
    CheckImageSize(width_, height_, 32);
    // Damaged strips or tiles do not stop libtiff, but any error it reported
    // makes the image incomplete, and that is a failure.
    ReadTiffRows(bitmap);
}
