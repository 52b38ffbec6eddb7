// Reading and writing a TDIB in the Windows BMP layout: whole files (a
// 14-byte file header first) and bare BITMAPINFO data (info or core header,
// bit-field masks, colour table, pixels).
//
// Every header value is checked before it sizes anything: the width must be
// positive, the height not zero, the compression known and fitting the bit
// count, and the pixel data no longer than what the stream still holds, so
// that a hostile header can neither divide by zero, overflow, nor make a
// huge allocation.
#include "raster/dib/DIB.h"

#include "raster/dib/DIBErrors.h"
#include "raster/dib/DIBMessages.h"
#include "raster/Stream.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3;
constexpr int32_t kFileHeaderSize = 14;
constexpr int32_t kCoreHeaderSize = 12;
constexpr int32_t kInfoHeaderSize = 40;
// RLE data can stand for a picture far larger than itself; pictures beyond
// this size (1 GiB of pixels) are refused rather than decoded.
constexpr int64_t kMaxRLEPictureSize = int64_t{1} << 30;

uint32_t U16(const uint8_t* p) { return uint32_t{p[0]} | (uint32_t{p[1]} << 8); }
uint32_t U32(const uint8_t* p) { return U16(p) | (U16(p + 2) << 16); }
int32_t S32(const uint8_t* p) { return static_cast<int32_t>(U32(p)); }
void PutU16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void PutU32(uint8_t* p, uint32_t v) {
    PutU16(p, v & 0xFFFF);
    PutU16(p + 2, v >> 16);
}

[[noreturn]] void RaiseInvalid() { RaiseDIBError<EInvalidGraphic>(msgDIBInvalid); }
[[noreturn]] void RaiseShort() { throw EReadError(MessageText(msgStreamReadError)); }

// What the header says, in one form for both header kinds.
struct TBmpHeader {
    int32_t width = 0;
    int32_t height = 0;  // negative: rows top-down
    int32_t bitCount = 0;
    uint32_t compression = BI_RGB;
    uint32_t sizeImage = 0;
    uint32_t colorsUsed = 0;
    bool core = false;
    int64_t bytesRead = 0;  // header bytes consumed so far
};

TBmpHeader ReadHeader(TStream& stream, uint32_t headerSize) {
    TBmpHeader h;
    uint8_t b[kInfoHeaderSize];
    if (headerSize == kCoreHeaderSize) {
        stream.ReadBuffer(b, kCoreHeaderSize - 4);
        h.width = static_cast<int32_t>(U16(b));
        h.height = static_cast<int32_t>(U16(b + 2));
        h.bitCount = static_cast<int32_t>(U16(b + 6));
        h.core = true;
    } else if (headerSize == kInfoHeaderSize) {
        stream.ReadBuffer(b, kInfoHeaderSize - 4);
        h.width = S32(b);
        h.height = S32(b + 4);
        h.bitCount = static_cast<int32_t>(U16(b + 10));
        h.compression = U32(b + 12);
        h.sizeImage = U32(b + 16);
        h.colorsUsed = U32(b + 28);
    } else {
        RaiseInvalid();
    }
    h.bytesRead = headerSize;
    return h;
}

void CheckHeader(const TBmpHeader& h) {
    if (h.compression > BI_BITFIELDS) RaiseInvalid();
    if (h.width <= 0 || h.height == 0 || h.height == std::numeric_limits<int32_t>::min()) RaiseInvalid();
    // RLE data fits one bit count and always runs bottom-up.
    if (h.compression == BI_RLE8 && h.bitCount != 8) RaiseInvalid();
    if (h.compression == BI_RLE4 && h.bitCount != 4) RaiseInvalid();
    if ((h.compression == BI_RLE8 || h.compression == BI_RLE4) && h.height < 0) RaiseInvalid();
}

TDIBPixelFormat ReadPixelFormat(TStream& stream, TBmpHeader& h) {
    if (h.compression != BI_BITFIELDS) return h.bitCount == 16 ? PixelFormat555() : PixelFormat888();
    uint8_t m[12];
    stream.ReadBuffer(m, sizeof m);
    h.bytesRead += sizeof m;
    return MakeDIBPixelFormatMask(U32(m), U32(m + 4), U32(m + 8));
}

TColorTable ReadColorTable(TStream& stream, TBmpHeader& h) {
    int64_t count = h.colorsUsed;
    if (count == 0 && h.bitCount <= 8) count = int64_t{1} << h.bitCount;
    count = std::min<int64_t>(count, 256);
    TColorTable table{};
    const int64_t entrySize = h.core ? 3 : 4;
    uint8_t raw[256 * 4];
    stream.ReadBuffer(raw, count * entrySize);
    h.bytesRead += count * entrySize;
    for (int64_t i = 0; i < count; ++i) {
        const uint8_t* e = raw + i * entrySize;
        table[i] = TRGBQuad{e[0], e[1], e[2], h.core ? uint8_t{0} : e[3]};
    }
    return table;
}

// Moves to the stated start of the pixel data when it lies past what was read.
void SkipToPixels(TStream& stream, const TBmpHeader& h, int64_t pixelOffset) {
    if (pixelOffset <= h.bytesRead) return;
    const int64_t gap = pixelOffset - h.bytesRead;
    if (gap > stream.Remaining()) RaiseShort();
    stream.Seek(gap, TSeekOrigin::soCurrent);
}

}  // namespace

void TDIBSharedImage::ReadData(TStream& stream, bool memoryImage, int64_t pixelOffset) {
    uint8_t sizeBytes[4];
    const int64_t got = stream.Read(sizeBytes, 4);
    if (got == 0) {
        Reset();
        MemoryImage = memoryImage;
        return;
    }
    if (got != 4) RaiseInvalid();

    TBmpHeader h = ReadHeader(stream, U32(sizeBytes));
    CheckHeader(h);
    const TDIBPixelFormat format = ReadPixelFormat(stream, h);
    const TColorTable table = ReadColorTable(stream, h);
    SkipToPixels(stream, h, pixelOffset);

    const bool rle = h.compression == BI_RLE8 || h.compression == BI_RLE4;
    // RLE without data decodes to an all-zero picture: it is kept as plain
    // (zero) rows, so that the image is not taken for an empty one.
    const bool compressed = rle && h.sizeImage > 0;
    const int32_t rows = h.height < 0 ? -h.height : h.height;
    // The data must be there before a block is made for it.
    if (rle && DIBRowSize(h.width, h.bitCount) > kMaxRLEPictureSize / rows) RaiseInvalid();
    if (compressed) {
        if (h.sizeImage > stream.Remaining()) RaiseShort();
    } else if (!rle && h.bitCount > 0 && h.bitCount <= 32) {
        if (DIBRowSize(h.width, h.bitCount) > stream.Remaining() / rows) RaiseShort();
    }

    NewImage(h.width, rows, h.bitCount, format, table, memoryImage, compressed);
    if (compressed) {
        std::vector<uint8_t> data(h.sizeImage);
        stream.ReadBuffer(data.data(), static_cast<int64_t>(data.size()));
        SetRLEData(std::move(data));
    } else if (rle) {
        // nothing more to read
    } else if (h.height > 0) {
        stream.ReadBuffer(PBits, Size);
    } else {
        for (int32_t y = 0; y < rows; ++y) stream.ReadBuffer(TopRow + int64_t{y} * RowStep, RowSize);
    }
}

void TDIB::ReadData(TStream& stream) {
    auto image = std::make_shared<TDIBSharedImage>();
    image->ReadData(stream, image_->MemoryImage);
    SetImage(std::move(image));
}

void TDIB::WriteData(TStream& stream) {
    if (GetEmpty()) return;
    const TDIBSharedImage& img = *image_;
    stream.WriteBuffer(img.BitmapInfo.data(), img.BitmapInfoSize);
    stream.WriteBuffer(img.PBits, img.Size);
}

void TDIB::LoadFromStream(TStream& stream) {
    uint8_t header[kFileHeaderSize];
    const int64_t got = stream.Read(header, kFileHeaderSize);
    if (got == 0) return;
    if (got != kFileHeaderSize || header[0] != 'B' || header[1] != 'M') RaiseInvalid();
    auto image = std::make_shared<TDIBSharedImage>();
    image->ReadData(stream, image_->MemoryImage, int64_t{U32(header + 10)} - kFileHeaderSize);
    SetImage(std::move(image));
}

void TDIB::SaveToStream(TStream& stream) {
    if (GetEmpty()) return;
    const int64_t fileSize = Size() + BitmapInfoSize() + kFileHeaderSize;
    uint8_t header[kFileHeaderSize] = {'B', 'M'};
    PutU32(header + 2, fileSize <= std::numeric_limits<uint32_t>::max() ? static_cast<uint32_t>(fileSize) : 0u);
    PutU32(header + 10, static_cast<uint32_t>(BitmapInfoSize() + kFileHeaderSize));
    stream.WriteBuffer(header, kFileHeaderSize);
    WriteData(stream);
}

void TDIB::LoadFromFile(const std::string& fileName) {
    TFileStream stream(fileName, TFileMode::fmOpenRead);
    LoadFromStream(stream);
}

void TDIB::SaveToFile(const std::string& fileName) {
    TFileStream stream(fileName, TFileMode::fmCreate);
    SaveToStream(stream);
}
