/*
 * Builds, copies and decodes the pixel store of a bitmap and keeps its BITMAPINFO bytes in step
 * with its fields. Each filling operation starts from Reset, so a failed check leaves an empty
 * store. NewImage sets the geometry, header and colour table and, for plain rows, a zeroed block.
 * Duplicate and Decompress rebuild through NewImage, and SetRLEData supplies the block of a
 * compressed store. The palette is taken lazily in GetPalette and given back on Reset and
 * destruction.
 */
#include "raster/dib/DIBSharedImage.h"

#include "raster/dib/BmpRle.h"
#include "raster/dib/DIBErrors.h"
#include "raster/dib/DIBMessages.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace {

constexpr int32_t kInfoHeaderSize = 40;
constexpr int32_t kMasksSize = 12;
constexpr uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3;

void PutU16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t GetU32(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

bool ValidBitCount(int32_t bitCount) {
    switch (bitCount) {
        case 1: case 4: case 8: case 16: case 24: case 32: return true;
        default: return false;
    }
}

bool ValidPixelFormat(int32_t bitCount, const TDIBPixelFormat& format) {
    // Indexed bit counts fall under the 8-8-8 rule too, so they must be given PixelFormat888.
    if (bitCount == 16) return SameMasks(format, PixelFormat555()) || SameMasks(format, PixelFormat565());
    return SameMasks(format, PixelFormat888());
}

// A header field of 32 bits; a size that does not fit is written as 0
// ("not given"), which readers accept for uncompressed rows.
uint32_t SizeField(int64_t size) {
    return size <= int64_t{std::numeric_limits<uint32_t>::max()} ? static_cast<uint32_t>(size) : 0u;
}

}  // namespace

// Width 10 at 24 bits: (240 + 31) div 32 * 4 = 32 bytes; width 3 at 1 bit: (3 + 31) div 32 * 4 = 4
// bytes.
int64_t DIBRowSize(int64_t width, int32_t bitCount) { return (width * bitCount + 31) / 32 * 4; }

void TDIBSharedImage::FreeDeleter::operator()(uint8_t* p) const noexcept { std::free(p); }

TDIBSharedImage::TDIBSharedImage() { Reset(); }

TDIBSharedImage::~TDIBSharedImage() { PaletteManager().DeletePalette(Palette); }

void TDIBSharedImage::Reset() {
    block_.reset();
    PaletteManager().DeletePalette(Palette);
    Palette = 0;
    BitCount = 0;
    Width = 0;
    Height = 0;
    RowSize = 0;
    RowStep = 0;
    Size = 0;
    Compressed = false;
    MemoryImage = true;
    ColorCount = 0;
    ColorTable = MakeGreyColorTable();
    ColorTableOffset = kInfoHeaderSize;
    PixelFormat = PixelFormat888();
    PaletteChanged = true;
    PBits = nullptr;
    TopRow = nullptr;
    BitmapInfoSize = kInfoHeaderSize;
    BitmapInfo.assign(kInfoHeaderSize, 0);
    PutU32(BitmapInfo.data(), kInfoHeaderSize);
}

void TDIBSharedImage::AllocateBlock(int64_t size) {
    // calloc: a new block is zero, so no caller ever sees stale memory.
    auto* p = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(size > 0 ? size : 1), 1));
    if (!p) RaiseDIBError<EOutOfMemory>(msgOutOfMemory);
    block_.reset(p);
    PBits = p;
}

void TDIBSharedImage::WriteHeader(bool compressed) {
    uint8_t* h = BitmapInfo.data();
    PutU32(h + 0, kInfoHeaderSize);
    PutU32(h + 4, static_cast<uint32_t>(Width));
    PutU32(h + 8, static_cast<uint32_t>(Height));
    PutU16(h + 12, 1);
    PutU16(h + 14, static_cast<uint32_t>(BitCount));
    uint32_t compression = BI_RGB;
    // 16 and 32 bits always take BI_BITFIELDS with the masks at bytes 40 to 51; 24 bits and plain
    // indexed rows take BI_RGB.
    if (BitCount == 16 || BitCount == 32) compression = BI_BITFIELDS;
    else if (compressed && BitCount == 8) compression = BI_RLE8;
    else if (compressed && BitCount == 4) compression = BI_RLE4;
    PutU32(h + 16, compression);
    PutU32(h + 20, SizeField(Size));
    if (compression == BI_BITFIELDS) {
        PutU32(h + 40, static_cast<uint32_t>(PixelFormat.RBitMask));
        PutU32(h + 44, static_cast<uint32_t>(PixelFormat.GBitMask));
        PutU32(h + 48, static_cast<uint32_t>(PixelFormat.BBitMask));
    }
}

void TDIBSharedImage::NewImage(int32_t width, int32_t height, int32_t bitCount, const TDIBPixelFormat& pixelFormat,
                               const TColorTable& colorTable, bool memoryImage, bool compressed) {
    Reset();
    if (!ValidBitCount(bitCount)) RaiseDIBError<EInvalidGraphicOperation>(msgBitCountInvalidFmt, {bitCount});
    if (!ValidPixelFormat(bitCount, pixelFormat)) RaiseDIBError<EInvalidGraphicOperation>(msgPixelFormatInvalid);
    if (width <= 0 || height <= 0) RaiseDIBError<EInvalidGraphic>(msgDIBInvalid);

    const int64_t rowSize = DIBRowSize(width, bitCount);
    // Comparing rowSize with kMaxDIBSize / height applies the limit without forming rowSize *
    // height first.
    if (rowSize > kMaxDIBSize / height) RaiseDIBError<EOutOfMemory>(msgOutOfMemory);

    BitCount = bitCount;
    Width = width;
    Height = height;
    RowSize = rowSize;
    RowStep = -rowSize;
    Size = rowSize * height;
    // 8 bits give 256 entries and BitmapInfoSize 40 + 4 * 256 = 1064; 16 bits give no table and 40
    // + 12 = 52.
    ColorCount = bitCount <= 8 ? (1 << bitCount) : 0;
    const bool masks = bitCount == 16 || bitCount == 32;
    ColorTableOffset = kInfoHeaderSize + (masks ? kMasksSize : 0);
    BitmapInfoSize = ColorTableOffset + 4 * ColorCount;
    BitmapInfo.assign(static_cast<size_t>(BitmapInfoSize), 0);
    PixelFormat = pixelFormat;
    ColorTable = colorTable;
    std::memcpy(BitmapInfo.data() + ColorTableOffset, ColorTable.data(), 4 * static_cast<size_t>(ColorCount));
    PaletteChanged = true;

    Compressed = compressed && (bitCount == 8 || bitCount == 4);
    MemoryImage = memoryImage || Compressed;
    if (Compressed) Size = 0;  // the RLE data comes with SetRLEData
    WriteHeader(Compressed);
    // A compression that does not fit the bit count gives plain rows, and
    // plain rows always have a block.
    if (!Compressed) {
        AllocateBlock(Size);
        // The last row of the block is the top of the picture: with Height 3 and RowSize 32,
        // TopRow is PBits + 64, and row 2 from the top is at 64 - 2 * 32 = 0.
        TopRow = PBits + (Height - 1) * RowSize;
    }
}

void TDIBSharedImage::SetRLEData(std::vector<uint8_t> data) {
    const auto size = static_cast<int64_t>(data.size());
    AllocateBlock(size);
    if (size > 0) std::memcpy(PBits, data.data(), data.size());
    Size = size;
    TopRow = nullptr;  // RLE data has no rows
    PutU32(BitmapInfo.data() + 20, SizeField(size));
}

void TDIBSharedImage::Duplicate(const TDIBSharedImage& source, bool memoryImage) {
    // An empty source gives an empty store, since NewImage would reject its zero width.
    if (source.Size == 0) {
        Reset();
        MemoryImage = memoryImage;
        return;
    }
    NewImage(source.Width, source.Height, source.BitCount, source.PixelFormat, source.ColorTable, memoryImage,
             source.Compressed);
    // NewImage made the compressed copy without a block, so the source's RLE bytes come in through
    // SetRLEData.
    if (source.Compressed) SetRLEData(std::vector<uint8_t>(source.PBits, source.PBits + source.Size));
    else std::memcpy(PBits, source.PBits, static_cast<size_t>(Size));
}

void TDIBSharedImage::Decompress(const TDIBSharedImage& source, bool memoryImage) {
    if (!source.Compressed) {
        Duplicate(source, memoryImage);
        return;
    }
    NewImage(source.Width, source.Height, source.BitCount, source.PixelFormat, source.ColorTable, memoryImage, false);
    // Compressed is set only for 8 and 4 bits, and BI_RLE8 was written for 8 bits, so any other
    // value means RLE4.
    if (source.HeaderCompression() == BI_RLE8) DecodeRLE8(source, *this);
    else DecodeRLE4(source, *this);
}

HPALETTE TDIBSharedImage::GetPalette() {
    if (ColorCount < 1) return 0;
    // The old handle is given back before a new one is asked for; when this store was its only
    // holder, the manager hands out a new handle even for an unchanged table.
    if (PaletteChanged || Palette == 0) {
        PaletteChanged = false;
        PaletteManager().DeletePalette(Palette);
        Palette = PaletteManager().CreatePalette(ColorTable, ColorCount);
    }
    return Palette;
}

void TDIBSharedImage::SetColorTable(const TColorTable& colorTable) {
    ColorTable = colorTable;
    PaletteChanged = true;
    // An empty store's BitmapInfo holds only the 40-byte header and a store without indexed
    // colours has no table in it, so only otherwise are the entries copied.
    if (Size >= 1 && ColorCount >= 1)
        std::memcpy(BitmapInfo.data() + ColorTableOffset, ColorTable.data(), 4 * static_cast<size_t>(ColorCount));
}

uint32_t TDIBSharedImage::HeaderCompression() const { return GetU32(BitmapInfo.data() + 16); }
uint32_t TDIBSharedImage::HeaderSizeImage() const { return GetU32(BitmapInfo.data() + 20); }

const std::shared_ptr<TDIBSharedImage>& EmptyDIBImage() {
    // Never destroyed: bitmaps that outlive main() still refer to it.
    static auto* empty = new std::shared_ptr<TDIBSharedImage>(std::make_shared<TDIBSharedImage>());
    return *empty;
}
