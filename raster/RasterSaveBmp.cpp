// The BMP writer: the whole image as an uncompressed bottom-up BMP, pulled
// out of the raster band by band through CopyRectTo, so that images larger
// than memory can be written. Also makes the work copy (RasterWorkCopy.cpp).
#include "raster/Raster.h"

#include "core/Helpers.h"
#include "core/MessageTable.h"
#include "core/Numbers.h"
#include "platform/FileSystem.h"
#include "platform/MessagePump.h"
#include "raster/FileReplacement.h"
#include "raster/RasterBmpLayout.h"
#include "raster/RasterMessages.h"
#include "raster/Stream.h"

#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A size that does not fit the 32-bit header field is written as 0
// ("unknown"); readers take the size from width, height and bit count.
uint32_t SizeField(int64_t size) {
    return size <= std::numeric_limits<uint32_t>::max() ? static_cast<uint32_t>(size) : 0;
}

// A grey ramp of 2^bitCount levels from black to white (entry i = i for 8 bits).
TColorTable GreyRamp(int32_t bitCount) {
    TColorTable table{};
    const int32_t levels = 1 << bitCount;
    for (int32_t i = 0; i < levels; ++i) {
        const auto v = static_cast<uint8_t>(i * 255 / (levels - 1));
        table[i] = TRGBQuad{v, v, v, 0};
    }
    return table;
}

}  // namespace

void TRaster::SaveBmp(const std::string& fileName) {
    std::optional<TFileReplacement> file;
    try {
        file.emplace(fileName, TFileReplacement::TCreation::CreateLocked);
    } catch (const std::runtime_error&) {
        RaiseErrorFmt(MessageText(msgBmpWriteErrorFmt), {fileName});
    }
    WriteBmpFile(file->TempName());
    try {
        file->Commit();
    } catch (const std::runtime_error&) {
        RaiseErrorFmt(MessageText(msgBmpWriteErrorFmt), {fileName});
    }
}

std::vector<uint8_t> TRaster::BmpFileHead() {
    // An image without a colour table gets a grey one (a new 8-bit image).
    if ((bitCount_ == 1 || bitCount_ == 4 || bitCount_ == 8) && colorCount_ == 0) {
        colorCount_ = 1 << bitCount_;
        colorTable_ = GreyRamp(bitCount_);
    }
    // 5-6-5 pixels need their masks; 5-5-5 is what a 16-bit BMP means without.
    const bool masks = bitCount_ == 16 && SameMasks(pixelFormat_, PixelFormat565());
    const uint32_t offBits = kBmpFileHeaderSize + kBmpInfoHeaderSize + (masks ? 12 : 0) + 4 * colorCount_;
    const int64_t imageSize = GetImageSize();

    std::vector<uint8_t> head;
    Put16(head, 0x4D42);  // "BM"
    Put32(head, SizeField(imageSize + offBits));
    Put32(head, 0);
    Put32(head, offBits);
    Put32(head, kBmpInfoHeaderSize);
    Put32(head, static_cast<uint32_t>(width_));
    Put32(head, static_cast<uint32_t>(height_));  // positive: bottom-up
    Put16(head, 1);
    Put16(head, bitCount_);
    Put32(head, masks ? kBiBitFields : kBiRgb);
    Put32(head, SizeField(imageSize));
    Put32(head, static_cast<uint32_t>(RoundToInt32(xResolution_ * 1000.0 / kMmPerInch)));
    Put32(head, static_cast<uint32_t>(RoundToInt32(yResolution_ * 1000.0 / kMmPerInch)));
    Put32(head, static_cast<uint32_t>(colorCount_));  // the entries that follow
    Put32(head, 0);
    if (masks) {
        Put32(head, static_cast<uint32_t>(pixelFormat_.RBitMask));
        Put32(head, static_cast<uint32_t>(pixelFormat_.GBitMask));
        Put32(head, static_cast<uint32_t>(pixelFormat_.BBitMask));
    }
    const auto* table = reinterpret_cast<const uint8_t*>(colorTable_.data());
    head.insert(head.end(), table, table + 4 * colorCount_);
    return head;
}

void TRaster::WriteBmpFile(const std::string& fileName) {
    if (width_ < 1 || height_ < 1) RaiseError(MessageText(msgOpenFileFirst));
    const std::vector<uint8_t> head = BmpFileHead();

    // Bands: one block of a BMP raster, one tile row of a TIFF raster.
    int32_t band = 50;
    if (fileType_ == ftBmp && rowsPerBlock_ > 0) band = rowsPerBlock_;
    if (fileType_ == ftTiff) band = tileHeight_;

    try {
        TFileStream file(fileName, TFileMode::fmCreate);
        file.WriteBuffer(head.data(), static_cast<int64_t>(head.size()));
        if (fileType_ == ftNone && !wholeImage_) {
            // A new image (NewImage) has no pixels yet, all zero: the file is
            // extended to its size, which reads as zeros, instead of having
            // zeros written that Rotate or Crop overwrite at once.
            const uint8_t zero = 0;
            file.SetPosition(static_cast<int64_t>(head.size()) + GetImageSize() - 1);
            file.WriteBuffer(&zero, 1);
            return;
        }
        TDIB bitmap;
        for (int32_t y = height_ - 1; y >= 0;) {
            const int32_t rows = std::min(band, y + 1);
            SizeBmpBitmap(bitmap, width_, rows);
            CopyRectTo(TRect{0, y - rows + 1, width_ - 1, y}, bitmap);
            // The band's rows are bottom-up and padded like the file's.
            file.WriteBuffer(bitmap.PBits(), bitmap.Size());
            y -= rows;
            PumpMessages();
        }
    } catch (...) {
        DeleteFileNoThrow(fileName);
        throw;
    }
}
