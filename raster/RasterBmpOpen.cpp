// OpenBmp: reads and checks the BMP headers and the colour table, and sets
// up the band layout of the block cache. Pixels come later, block by block,
// unless the image is to be held whole (FullInMemory, or RLE data).
#include "raster/Raster.h"

#include "core/Helpers.h"
#include "raster/RasterBmpLayout.h"
#include "raster/Stream.h"

#include <algorithm>

namespace {

// Dots per inch from pixels per metre, with the program's inch of
// 25.39457 mm. A negative value means nothing: it counts as unknown (0).
float PelsPerMeterToDpi(int32_t pelsPerMeter) {
    if (pelsPerMeter < 0) return 0;
    return static_cast<float>(pelsPerMeter * kMmPerInch / 1000.0);
}

// Reads up to `count` bytes from the start of the stream.
int64_t ReadHead(TStream& stream, uint8_t* buffer, int64_t count) {
    stream.SetPosition(0);
    int64_t done = 0;
    while (done < count) {
        const int64_t n = stream.Read(buffer + done, count - done);
        if (n <= 0) break;
        done += n;
    }
    return done;
}

}  // namespace

void TRaster::OpenBmp(const std::string& fileName, bool readWrite) {
    bmpStream_ = std::make_unique<TFileStream>(fileName, readWrite ? TFileMode::fmOpenReadWrite : TFileMode::fmOpenRead);

    uint8_t head[kBmpFileHeaderSize + kBmpInfoHeaderSize + 12] = {};
    const int64_t got = ReadHead(*bmpStream_, head, sizeof head);
    const TBmpLayout layout = ParseBmpLayout(head, got, bmpStream_->Size());

    width_ = layout.Width;
    height_ = layout.Height;
    xResolution_ = PelsPerMeterToDpi(layout.XPelsPerMeter);
    yResolution_ = PelsPerMeterToDpi(layout.YPelsPerMeter);
    bitCount_ = layout.BitCount;
    pixelFormat_ = layout.PixelFormat;
    bmpRle_ = layout.IsRle();
    dataOffset_ = layout.DataOffset;

    // Bands of whole 16-row steps (16 = 1 / the smallest zoom factor), about
    // BlockSize bytes each, at least one row.
    stride_ = layout.Stride;
    blockSize_ = std::max(blockSize_, stride_);
    const int32_t rowsThatFit = blockSize_ / stride_;
    rowsPerBlock_ = std::min((rowsThatFit / 16 + 1) * 16, height_);

    quality_ = 0;
    colorCount_ = layout.ColorCount;
    colorTable_ = TColorTable{};
    bmpStream_->SetPosition(layout.ColorTableOffset);
    bmpStream_->ReadBuffer(colorTable_.data(), int64_t{4} * colorCount_);

    fileType_ = ftBmp;
    if (fullInMemory_ || bmpRle_) LoadFullImage();
}
