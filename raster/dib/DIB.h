#pragma once
// TDIB: the program's in-memory bitmap with direct pixel access. It holds one
// Windows device-independent bitmap of 1, 4, 8, 16, 24 or 32 bits per pixel in
// the Windows memory layout (rows bottom-up, each padded to 4 bytes, a
// 256-entry colour table), so that a band of a BMP file is one read or write.
//
// The pixels live in a shared store (TDIBSharedImage): assigning one bitmap
// to another shares it, and every writing access first makes the store
// private to the writer (copy on write). RLE images read from BMP data stay
// compressed until their pixels are needed.
//
// Drawing on a bitmap goes through Canvas() (raster/dib/DIBCanvas.h), copying
// and stretching between bitmaps of any formats through DIBBitBlt and
// DIBStretchBlt (raster/dib/DIBBlit.h), reading and writing BMP data through the
// stream operations below (raster/dib/BmpStream.cpp).
//
// Pixel values (Pixels/SetPixels): at 8 bits or fewer the colour-table index;
// at 16 bits the raw 16-bit value; at 24 and 32 bits a Windows colour with red
// in bits 0..7, green in 8..15 and blue in 16..23.
#include "core/Types.h"
#include "raster/dib/DIBPalette.h"
#include "raster/dib/DIBPixelFormat.h"
#include "raster/dib/DIBSharedImage.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPainter;
class QRect;
class TDIBCanvas;
class TStream;

enum class TProgressStage { psStarting, psRunning, psEnding };

class TDIB;
// The graphic's progress event: stage, percent, redraw flag, the rows
// (left, top, right, bottom) that are ready, and the operation's name.
using TProgressEvent = std::function<void(TDIB& sender, TProgressStage stage, uint8_t percentDone,
                                          bool redrawNow, const TRect& r, const std::string& msg)>;

// The clipboard format of a bitmap: CF_DIB, BITMAPINFO data as bytes.
inline constexpr uint16_t CF_DIB = 8;

class TDIB {
public:
    TDIB();
    // A copy shares the source's store, as Assign does.
    TDIB(const TDIB& source);
    TDIB& operator=(const TDIB& source);
    ~TDIB();

    // nullptr: Clear. A bitmap: share its store (nothing for itself).
    void Assign(const TDIB* source);
    void Assign(const TDIB& source) { Assign(&source); }
    // Back to the shared empty image.
    void Clear();

    bool GetEmpty() const { return size_ == 0; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t BitCount() const { return bitCount_; }
    int64_t RowSize() const { return rowSize_; }
    int64_t RowStep() const { return rowStep_; }
    // Bytes of the pixel block (of the RLE data for a compressed image).
    int64_t Size() const { return size_; }
    const TDIBPixelFormat& CurrentPixelFormat() const { return currentPixelFormat_; }
    // Colour-table entries in use: 2, 16, 256, or 0 above 8 bits.
    int32_t ColorCount() const;
    int32_t BitmapInfoSize() const;
    bool Compressed() const;
    bool MemoryImage() const;
    // The store in use (read only; for the BMP writer, the blitters, tests).
    const TDIBSharedImage& Image() const { return *image_; }

    // Value <= 0: Clear. On an empty bitmap the other side becomes at least
    // 1 and the bit count 8; otherwise the bit count stays.
    void SetWidth(int32_t value);
    void SetHeight(int32_t value);
    // (Re)allocates: nothing when size, bit count and pixel format are the
    // current ones (the pixels stay); a width or height not positive clears;
    // otherwise a new zero image that takes ColorTable and PixelFormat (the
    // pixel format counts only at 16 bits; other bit counts are 8-8-8).
    void SetSize(int32_t width, int32_t height, int32_t bitCount);

    // The writable pixel block (bottom row first).
    uint8_t* PBits();
    // Writable row y from the top; y outside 0..Height-1 raises
    // EInvalidGraphicOperation "Index of the scanning line exceeded the
    // range. (%d)".
    uint8_t* ScanLine(int32_t y);
    // The same row without making the store private (a compressed image is
    // decoded first). Do not write through it.
    const uint8_t* ScanLineReadOnly(int32_t y);

    // 0 outside the image.
    uint32_t Pixels(int32_t x, int32_t y);
    // Ignored outside the image.
    void SetPixels(int32_t x, int32_t y, uint32_t value);

    // A painter on the bitmap for one drawing session (raster/dib/DIBCanvas.h).
    // An empty bitmap raises EInvalidOperation "Canvas does not allow drawing".
    TDIBCanvas Canvas();

    // Storage forms: each replaces the store only when the form changes.
    void ToMemoryImage();
    void ToDIBSection();
    void Decompress();

    // Pushes edits of ColorTable into the store.
    void UpdatePalette();
    // The shared palette of the colour table, 0 without one. Do not free it.
    HPALETTE GetPalette();

    // Mirrors left-right and/or top-bottom.
    void Mirror(bool mirrorX, bool mirrorY);

    // Draws the whole bitmap into `rect` of `canvas`, stretched; smooth
    // stretching follows the painter's SmoothPixmapTransform hint.
    void Draw(QPainter& canvas, const QRect& rect);

    // BITMAPINFO data without a file header (the clipboard's CF_DIB form).
    void ReadData(TStream& stream);
    void WriteData(TStream& stream);
    // Whole BMP files.
    void LoadFromStream(TStream& stream);
    void SaveToStream(TStream& stream);
    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName);
    // The clipboard format as bytes: `data` receives (or gives) CF_DIB data.
    void SaveToClipboardFormat(uint16_t& format, std::vector<uint8_t>& data, HPALETTE& palette);
    void LoadFromClipboardFormat(uint16_t format, const std::vector<uint8_t>& data, HPALETTE palette);

    // Editable colour table and pixel format; replaced by the store's own
    // whenever the store is replaced. UpdatePalette pushes ColorTable into
    // the store; SetSize gives both to the new store.
    TColorTable ColorTable{};
    TDIBPixelFormat PixelFormat{};

    // Set whenever the colour table may have changed (SetSize, UpdatePalette).
    bool PaletteModified = false;
    TProgressEvent OnProgress;

private:
    friend class TDIBCanvas;

    void SetImage(std::shared_ptr<TDIBSharedImage> value);
    // Copy on write: after it this bitmap alone holds an uncompressed store
    // (of the memory form when keepMemoryImage is false).
    void MakePrivate(bool keepMemoryImage);
    uint8_t* Row(int32_t y) const { return topRow_ + int64_t{y} * rowStep_; }
    void CheckRow(int32_t y) const;
    void SwapPixels(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

    void ProgressStart(const std::string& name);
    void ProgressUpdate(int32_t row);
    void ProgressEnd();

    std::shared_ptr<TDIBSharedImage> image_;
    // Copies of the store's values, refreshed by SetImage.
    int32_t bitCount_ = 0;
    int32_t height_ = 0;
    int64_t rowStep_ = 0;
    TDIBPixelFormat currentPixelFormat_{};
    uint8_t* pBits_ = nullptr;
    int64_t size_ = 0;
    uint8_t* topRow_ = nullptr;
    int32_t width_ = 0;
    int64_t rowSize_ = 0;

    std::string progressName_;
    int32_t progressLastRow_ = 0;
    std::chrono::steady_clock::time_point progressLastTime_{};
    int32_t progressLastPercent_ = 0;
    int32_t progressRow_ = 0;
};
