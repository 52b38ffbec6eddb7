// Saving the image as BMP, JPEG or tiled JPEG-compressed TIFF. Every writer
// pulls the pixels out of the raster in rows or tiles through CopyRectTo, so
// images larger than memory can be written, and writes under a temporary
// name that replaces the target only when the file is complete: a failed
// save never leaves a partial file, nor destroys an older file of that name.
#include "raster/Raster.h"

#include "core/Helpers.h"
#include "core/MessageTable.h"
#include "core/Settings.h"
#include "core/TiffOrientationBlock.h"
#include "platform/FileSystem.h"
#include "platform/MessagePump.h"
#include "platform/TempFile.h"
#include "raster/FileReplacement.h"
#include "raster/jpeg/JpegCodec.h"
#include "raster/PendingRotation.h"
#include "raster/PixelPacking.h"
#include "raster/RasterIoMessages.h"
#include "raster/TileBand.h"
#include "raster/tiff/TiffFile.h"
#include "raster/tiff/TiffHeaderReserve.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <tiffio.h>
#include <vector>

namespace {

// The quality a JPEG or TIFF is written with: 0 ("unknown", as for a JPEG
// that was opened) means 90.
int32_t EffectiveQuality(int32_t quality) { return quality == 0 ? 90 : quality; }

// Tile sizes libtiff's JPEG codec accepts: multiples of 16, not absurdly large.
int32_t UsableTileSide(int32_t side) { return side >= 16 && side <= 4096 && side % 16 == 0 ? side : 256; }

struct TTiffCloser {
    void operator()(TIFF* tif) const {
        if (tif) TIFFClose(tif);
    }
};
using TTiffHandle = std::unique_ptr<TIFF, TTiffCloser>;

// The locked temporary file a writer fills beside FileName; a directory
// that takes no new file raises Message with FileName.
void CreateReplacement(std::optional<TFileReplacement>& file, const std::string& fileName, int message) {
    try {
        file.emplace(fileName, TFileReplacement::TCreation::CreateLocked);
    } catch (const std::runtime_error&) {
        RaiseErrorFmt(MessageText(message), {fileName});
    }
}

struct TTiffTags {
    int32_t Width, Height;
    int Samples;  // 1 grey, 3 colour
    float XResolution, YResolution;
    int32_t Quality;
    int32_t TileWidth, TileHeight;
};

// The tags of a tiled JPEG TIFF, in the order the program has always set
// them (libtiff writes them sorted; the JPEG codec takes the pseudo tags).
void SetTiffTags(TIFF* t, const TTiffTags& tags) {
    const bool grey = tags.Samples == 1;
    TIFFSetField(t, TIFFTAG_SUBFILETYPE, 0);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(tags.Width));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(tags.Height));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, tags.Samples);
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(t, TIFFTAG_XRESOLUTION, static_cast<double>(tags.XResolution));
    TIFFSetField(t, TIFFTAG_YRESOLUTION, static_cast<double>(tags.YResolution));
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
    TIFFSetField(t, TIFFTAG_JPEGQUALITY, tags.Quality);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_YCBCR);
    TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);  // libjpeg converts RGB to YCbCr
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_TILEWIDTH, static_cast<uint32_t>(tags.TileWidth));
    TIFFSetField(t, TIFFTAG_TILELENGTH, static_cast<uint32_t>(tags.TileHeight));
    TIFFSetField(t, TIFFTAG_YCBCRSUBSAMPLING, 1, 1);
}

void Commit(TFileReplacement& file, int message) {
    try {
        file.Commit();
    } catch (const std::runtime_error&) {
        RaiseErrorFmt(MessageText(message), {file.Target()});
    }
}

}  // namespace

void TRaster::SaveToFile(const std::string& fileName, uint8_t fileType, uint32_t options,
                         const TResultOrientation* result) {
    if (fileType == ftNone) RaiseError(MessageText(msgUnknownFileTypeToSave));
    if (empty_) RaiseError(MessageText(msgCannotSaveEmpty));
    // Blocks still read from the file itself: it must not be replaced.
    if (!wholeImage_ && !workCopy_ && (fileName == fileName_ || SameFile(fileName, fileName_)))
        RaiseError(MessageText(msgCannotOverwriteReadOnly));
    // A rotation still to be rendered goes straight into a TIFF's tiles;
    // the other writers read the work copy, which gets it first.
    if (!(pending_ && fileType == ftTiff)) FlushBlocks();
    const int32_t quality = static_cast<int32_t>(options & 0xFF);
    switch (fileType) {
        case ftBmp: SaveBmp(fileName); break;
        case ftJpeg: SaveJpeg(fileName, quality); break;
        case ftTiff:
            SaveTiff(fileName, quality, ((options >> 16) & 0xFF) != 0, ((options >> 8) & 0xFF) != 0, result);
            break;
        default: break;
    }
}

std::unique_ptr<TTileBand> TRaster::TileBandFor(TTileLayout layout, TPendingRotation* pending) {
    // Bands of rows read straight where the pixels lie: the bitmap of an
    // image held whole, or the rows of an uncompressed BMP file (the work
    // copy or the file the image was opened from), mapped; or rendered band
    // by band from a rotation not rendered yet. A TIFF held in
    // blocks and pixels the band cannot pack go tile by tile through
    // CopyRectTo.
    std::unique_ptr<TTileBand> band;
    if (wholeImage_) {
        band = std::make_unique<TTileBand>(blocks_.First().Bitmap, layout);
    } else if (pending) {
        band = std::make_unique<TTileBand>(
            [pending](int32_t top, int32_t bottom, TPixelTarget& rows) { pending->Render(top, bottom, rows); },
            width_, bitCount_, colorTable_, layout);
    } else {
        FlushBlocks();  // the file holds every change
        if (fileType_ == ftBmp && !bmpRle_ && bmpStream_)
            band = std::make_unique<TTileBand>(TBmpRows{bmpStream_.get(), dataOffset_, stride_}, width_, height_,
                                               bitCount_, colorTable_, layout);
    }
    if (band && !band->Supported()) band.reset();
    return band;
}

void TRaster::SaveJpeg(const std::string& fileName, int32_t quality) {
    // Checked before any file is made: nothing is left behind.
    int components = 0;
    if (bitCount_ == 1 || bitCount_ == 8) components = 1;
    if (bitCount_ == 24 || bitCount_ == 32) components = 3;
    if (components == 0) RaiseErrorFmt(MessageText(msgUnsupportedBitDepthFmt), {int(bitCount_)});

    std::optional<TFileReplacement> file;
    CreateReplacement(file, fileName, msgJpegWriteFailedFmt);
    {
        TJpegWriter writer(file->TempName());
        writer.Start(width_, height_, components, EffectiveQuality(quality), xResolution_, yResolution_);
        TDIB row;
        row.ColorTable = MakeGreyColorTable();
        row.SetSize(width_, 1, components == 1 ? 8 : 24);
        for (int32_t y = 0; y < height_; ++y) {
            CopyRectTo(TRect{0, y, width_ - 1, y}, row);
            SwapRedBlue(row);  // the bitmap holds B, G, R; libjpeg wants R, G, B
            writer.WriteRow(row.ScanLine(0));
            PumpMessages();
        }
        writer.Finish();
    }
    Commit(*file, msgJpegWriteFailedFmt);
}

void TRaster::SaveTiff(const std::string& fileName, int32_t quality, bool reserve, bool keepRedBlue,
                       const TResultOrientation* result) {
    const bool grey = bitCount_ == 8 && !ConvertGrayToRGBOnSaveTiff;
    const int samples = grey ? 1 : 3;
    quality = EffectiveQuality(quality);
    const int32_t tileW = UsableTileSide(tileWidth_);
    const int32_t tileH = UsableTileSide(tileHeight_);

    // libtiff writes the result's temporary file; when the header area is to
    // be reserved it writes a second one, whose shifted copy is the result.
    std::optional<TFileReplacement> file;
    CreateReplacement(file, fileName, msgCannotCreateTiffFmt);
    TTempFile plain;
    if (reserve) {
        try {
            plain = CreateTempBeside(fileName);
        } catch (const std::runtime_error&) {
            RaiseErrorFmt(MessageText(msgCannotCreateTiffFmt), {fileName});
        }
    }
    const std::string written = reserve ? plain.Name() : file->TempName();
    TTiffHandle tif;
    try {
        tif.reset(TiffOpenFile(written, "w"));
    } catch (const Exception&) {
        tif.reset();
    }
    if (!tif) RaiseErrorFmt(MessageText(msgCannotCreateTiffFmt), {fileName});
    TIFF* t = tif.get();
    SetTiffTags(t, TTiffTags{width_, height_, samples, xResolution_, yResolution_, quality, tileW, tileH});

    auto raiseWriteError = [&] { RaiseErrorFmt(MessageText(msgTiffWriteFailedFmt), {fileName}); };
    const TTileLayout layout = grey ? TTileLayout::Grey : keepRedBlue ? TTileLayout::Bgr : TTileLayout::Rgb;
    // A rotation still to be rendered renders the bands, held here meanwhile:
    // a message handler that reads the raster during the save fails instead
    // of rendering it away under the save. It is given back afterwards.
    std::unique_ptr<TPendingRotation> pending = std::move(pending_);
    struct TGiveBack {
        std::unique_ptr<TPendingRotation>& Held;
        std::unique_ptr<TPendingRotation>& Slot;
        ~TGiveBack() {
            if (Held && !Slot) Slot = std::move(Held);
        }
    } giveBack{pending, pending_};
    std::unique_ptr<TTileBand> band = TileBandFor(layout, pending.get());
    if (!band && pending) {
        pending_ = std::move(pending);  // the tiles come from the work copy
        FlushBlocks();
    }
    TDIB tile;  // for images the band cannot read: tiles through CopyRectTo
    if (!band) {
        tile.ColorTable = MakeGreyColorTable();
        tile.SetSize(tileW, tileH, grey ? 8 : 24);
    }
    // The tile as libtiff wants it: top row first, R, G, B.
    const size_t rowBytes = static_cast<size_t>(tileW) * samples;
    std::vector<uint8_t> data(rowBytes * static_cast<size_t>(tileH));
    for (int32_t y = 0; y < height_; y += tileH) {
        const int32_t h = std::min(tileH, height_ - y);
        if (band) band->Load(y, y + h - 1);
        for (int32_t x = 0; x < width_; x += tileW) {
            const int32_t w = std::min(tileW, width_ - x);
            if (band) {
                band->PackTile(x, w, h, tileW, tileH, data.data());
            } else {
                // Pixels of edge tiles beyond the image stay zero.
                CopyRectTo(TRect{x, y, x + w - 1, y + h - 1}, tile);
                for (int32_t row = 0; row < tileH; ++row) {
                    const uint8_t* src = tile.ScanLineReadOnly(row);
                    uint8_t* dst = data.data() + static_cast<size_t>(row) * rowBytes;
                    if (grey)
                        std::copy(src, src + rowBytes, dst);
                    else
                        PackColourRow(src, 3, dst, tileW, !keepRedBlue);
                }
            }
            if (TIFFWriteEncodedTile(t, TIFFComputeTile(t, static_cast<uint32_t>(x), static_cast<uint32_t>(y), 0, 0),
                                     data.data(), static_cast<tmsize_t>(data.size())) < 0)
                raiseWriteError();
        }
        PumpMessages();
    }
    // The directory goes to the end of the file; a failure there is a failure.
    if (TIFFFlush(t) != 1) raiseWriteError();
    tif.reset();

    bool reserved = false;
    if (reserve) {
        try {
            reserved = ReserveTiffHeaderCopy(written, file->TempName(), kTiffHeaderReserve, quality);
        } catch (const Exception&) {
            raiseWriteError();
        }
    }
    // A result that must carry its orientation from the start is written
    // only with it.
    if (result && !reserved) RaiseErrorFmt(MessageText(msgTiffReserveFailedFmt), {fileName});
    if (reserve && !reserved) {
        // The file cannot take the reserve: libtiff's file is the result.
        try {
            plain.CommitTo(fileName);
        } catch (const std::runtime_error&) {
            raiseWriteError();
        }
        return;
    }
    if (result) {
        // Written before the rename: the file's name never holds the image
        // without its orientation.
        if (!WriteTiffOrientation(file->TempName(), result->Orientation, result->GroundPoints, true, true))
            RaiseErrorFmt(MessageText(msgTiffReserveFailedFmt), {fileName});
    } else if (hasOrientation_ && reserved) {
        WriteTiffOrientation(file->TempName(), orientation_, groundPoints_, WriteTransToTif, WriteGrndsToTif);
    }
    Commit(*file, msgTiffWriteFailedFmt);
}
