#pragma once
// Direct access to the 24- or 32-bit pixel rows of a raster, for the frame
// search's view of it (RasterGrayImage.h): the whole image when the raster
// holds it in memory, or the rows of a BMP that the raster reads from its
// file in bands (a BMP file, or the work copy of an image converted to BMP),
// mapped into memory read-only. Scattered rows then cost no call into the
// raster or the file each; the search's scattered reads are what it reads
// most. Grey is (blue + green + red) div 3, as TRaster::GetGray gives it.
//
// A file is mapped only when it holds the raster's pixels (changed blocks of
// a work copy and a rotation still to be rendered are written to it first)
// and its header still describes them. A mapped file that shrinks while it
// is read (another program rewrites it) loses pages: the map is guarded
// (raster/MapGuard.h), a lost page reads as zeros, Failed() becomes true,
// and the view raises the raster's file read error at its next read.
//
// The pages of a mapped file that a read touches stay in the program's
// resident memory until they are given back: once the pages read reach the
// budget, those read first are given back (the file's pages stay in the
// system's cache, a later read maps them in again), so that a search over a
// large file holds no more of it than the budget.
//
// The raster must not change, nor its file, while the rows are in use.
#include "raster/MappedRows.h"
#include "raster/Raster.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class TRasterPixelRows {
public:
    // ResidentBytes: the most bytes of a mapped file kept mapped in at once.
    TRasterPixelRows(TRaster& raster, int64_t residentBytes);
    ~TRasterPixelRows();
    TRasterPixelRows(const TRasterPixelRows&) = delete;
    TRasterPixelRows& operator=(const TRasterPixelRows&) = delete;

    // False when the raster's rows can be reached neither way.
    bool Valid() const { return top_ != nullptr; }
    // A page of the mapped file could not be read.
    bool Failed() const;
    // The file the rows come from ("" for an image held in memory).
    const std::string& FileName() const { return fileName_; }

    // GetGray of (X, Y), inside the image.
    uint8_t Gray(int32_t x, int32_t y) const {
        const uint8_t* p = Row(y) + int64_t{x} * bytesPerPixel_;
        if (mapped_) Touch(p, p + bytesPerPixel_);
        return static_cast<uint8_t>((p[0] + p[1] + p[2]) / 3);
    }
    // GetGray of the columns R.Left, R.Left + Step, ... up to R.Right of the
    // rows of R (inside the image): Rows[i][k] of column R.Left + k * Step of
    // row R.Top + i; a null Rows[i] leaves its row out. Rows a few ahead are
    // asked of memory while one is converted.
    void GrayRect(const TRect& r, int32_t step, uint8_t* const* rows) const;

private:
    const uint8_t* Row(int32_t y) const { return top_ + y * rowStep_; }
    bool Map(TRaster& raster);
    // Notes the mapped bytes Begin .. End (exclusive) as read, giving back
    // the pages read first when the pages read would exceed the budget.
    void Touch(const uint8_t* begin, const uint8_t* end) const;
    void GiveBackOldest() const;

    const uint8_t* top_ = nullptr;  // row 0
    int64_t rowStep_ = 0;           // bytes from a row to the next one down
    int32_t bytesPerPixel_ = 3;
    std::string fileName_;
    std::unique_ptr<TMappedRows> mapped_;  // the BMP file, when mapped
    int64_t residentUnits_ = 0;              // the budget, in units of kResidentUnit
    mutable std::vector<uint64_t> touched_;  // a bit per unit of the map held in memory
    mutable std::deque<uint64_t> inMemory_;  // those units, the first read first
};
