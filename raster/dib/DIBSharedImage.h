#pragma once
// The pixel store of a TDIB: one Windows device-independent bitmap (its
// BITMAPINFO block and its pixel block), shared by every TDIB that was
// assigned from another and copied when one of them writes (TDIB::MakePrivate).
//
// Layout: rows bottom-up (the first row of the block is the bottom row of the
// picture), each row padded to a multiple of 4 bytes; row Y from the top
// starts at TopRow + Y * RowStep. A compressed store holds RLE8 or RLE4 data
// instead of rows.
//
// A store is filled once by one of NewImage, Duplicate, Decompress or
// ReadData and not changed afterwards except for its colour table; TDIB
// replaces it as a whole. The fields are public for reading; only those
// operations change them.
#include "raster/dib/DIBPalette.h"
#include "raster/dib/DIBPixelFormat.h"

#include <cstdint>
#include <memory>
#include <vector>

class TStream;

// The largest pixel block a bitmap makes (64 GiB): beyond it "Out of
// memory". Large images live in blocks of a raster, never whole in one
// bitmap of that size.
inline constexpr int64_t kMaxDIBSize = int64_t{1} << 36;

class TDIBSharedImage {
public:
    TDIBSharedImage();
    ~TDIBSharedImage();
    TDIBSharedImage(const TDIBSharedImage&) = delete;
    TDIBSharedImage& operator=(const TDIBSharedImage&) = delete;

    // Makes a new image. Raises EInvalidGraphicOperation "Bitcount in invalid
    // (%d)" for a bit count other than 1, 4, 8, 16, 24, 32, "PixelFormat in
    // invalid" when the format does not fit it (16 bits: 5-5-5 or 5-6-5;
    // others: 8-8-8), "Out of memory" when the block cannot be had. With
    // `compressed` no pixel block is made: the caller supplies the RLE data
    // (SetRLEData). A new pixel block is zero.
    void NewImage(int32_t width, int32_t height, int32_t bitCount, const TDIBPixelFormat& pixelFormat,
                  const TColorTable& colorTable, bool memoryImage, bool compressed);
    void Duplicate(const TDIBSharedImage& source, bool memoryImage);
    // A compressed source is decoded; an uncompressed one is duplicated.
    void Decompress(const TDIBSharedImage& source, bool memoryImage);
    // Fills the store from BITMAPINFO data at the stream's position
    // (BmpStream.cpp). `pixelOffset`, when not negative, is where the pixel
    // data starts, counted from the start of the BITMAPINFO data (a BMP
    // file's offset field); it counts only when it lies past the colour
    // table. Raises EInvalidGraphic "DIB is invalid" for data it cannot
    // read, EReadError "Stream read error" when the stream is shorter than
    // the header says, and NewImage's errors.
    void ReadData(TStream& stream, bool memoryImage, int64_t pixelOffset = -1);
    // Takes `size` bytes of RLE data for a store made with `compressed`.
    void SetRLEData(std::vector<uint8_t> data);

    // The palette for this colour table (0 without one); the store keeps it.
    HPALETTE GetPalette();
    void SetColorTable(const TColorTable& colorTable);

    // Header fields inside BitmapInfo.
    uint32_t HeaderCompression() const;
    uint32_t HeaderSizeImage() const;

    int32_t BitCount = 0;                 // 1, 4, 8, 16, 24, 32; 0 when empty
    std::vector<uint8_t> BitmapInfo;      // header, masks, ColorCount entries
    int32_t BitmapInfoSize = 0;
    bool PaletteChanged = false;
    TColorTable ColorTable{};
    int32_t ColorTableOffset = 40;        // 40, or 52 after the masks
    bool Compressed = false;              // the block holds RLE8 or RLE4 data
    int32_t Height = 0;
    bool MemoryImage = true;              // false: the image a canvas draws on
    int64_t RowStep = 0;                  // -RowSize
    HPALETTE Palette = 0;
    int32_t ColorCount = 0;               // 2^BitCount up to 8 bits, else 0
    uint8_t* PBits = nullptr;
    TDIBPixelFormat PixelFormat{};
    int64_t Size = 0;                     // bytes of the pixel (or RLE) block; 0: empty
    uint8_t* TopRow = nullptr;
    int32_t Width = 0;
    int64_t RowSize = 0;                  // ((Width * BitCount + 31) div 32) * 4

private:
    void Reset();
    void AllocateBlock(int64_t size);
    void WriteHeader(bool compressed);

    struct FreeDeleter {
        void operator()(uint8_t* p) const noexcept;
    };
    std::unique_ptr<uint8_t, FreeDeleter> block_;
};

// Bytes per row of a bitmap: rows start on 4-byte boundaries.
int64_t DIBRowSize(int64_t width, int32_t bitCount);

// The shared empty image every new or cleared TDIB refers to: size 0, memory
// image, grey colour table, pixel format 8-8-8.
const std::shared_ptr<TDIBSharedImage>& EmptyDIBImage();
