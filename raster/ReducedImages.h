#pragma once
// TReducedImages: the view cache of an image held whole (a JPEG, an RLE BMP,
// anything opened with FullInMemory). Such an image has no blocks for the
// view cache's cells, and drawing it at a coarse zoom would average all of
// its pixels at every repaint; instead it keeps, for each reducing zoom
// (1/16, 1/8, 1/4, 1/2), reduced tiles of itself: the image is cut into
// cells of kCellSize x kCellSize raster pixels (counted from its top-left
// corner, the last ones reaching past it), and a cell's tile at zoom z
// holds Ceil(kCellSize * z) pixels each way at 24 bits, each pixel the
// average of the image area it shows (as a view tile shows its block; the
// tiles of a zoom side by side are the image reduced whole). A tile is made
// when a draw first needs it, from the same cell's tile at the next finer
// zoom when there is one (as view tiles are), else from the image, and
// lives until the image changes or closes.
//
// Cells keep the work of one tile small (a quarter of a megapixel read),
// so a draw with a deadline makes tiles only as long as it may and leaves
// the rest to the next paint, and a zoom's first visit reads only the cells
// it shows. Memory is bounded as a level of the view cache is: each zoom's
// tiles are a TViewCashe, trimmed (least recently used first) beyond its
// bounds, never the tile about to be drawn.
//
// An image that is being decoded row by row (a JPEG) can have the tiles of
// one zoom made as its rows come (TReducedRows), while they are still in
// the processor's caches: the first picture at that zoom then needs no pass
// over the image after the decoding.
#include "core/Types.h"
#include "raster/dib/DIB.h"
#include "raster/ViewCashe.h"

#include <array>
#include <cstdint>
#include <memory>

class TAreaRowFeed;

class TReducedImages {
public:
    // Raster pixels of a cell each way: a power of two, so that a cell
    // starts on a whole pixel of every reducing zoom, and its tile at one
    // zoom is made from its tile at the next finer one.
    static constexpr int32_t kCellSize = 512;

    // The cell that holds raster point P (P inside the image).
    static TRect CellRectAt(const TPoint& p);
    // The tile of the cell whose top-left corner is Cell's, at zoom index
    // 0..3, of an image of width x height; nullptr when it is not made yet.
    TDIB* Find(uint8_t zoomIndex, const TRect& cell, int32_t width, int32_t height);
    // The same, made from `image` (width x height pixels, any format): the
    // caller found it missing (a tile already made is made again). nullptr
    // for a zoom index above 3 or a cell outside the image.
    TDIB* Make(uint8_t zoomIndex, const TRect& cell, TDIB& image, int32_t width, int32_t height);
    // Whether the tiles of the whole image at zoom index 0..3 stay within a
    // level's bounds (TViewCashe), so that all of them can be kept.
    static bool FitsWhole(uint8_t zoomIndex, int32_t width, int32_t height);
    // Cuts `picture`, the whole image of width x height reduced to zoom
    // index 0..3 (24 bits), into that zoom's tiles, in place of the ones
    // held; nothing when they would not fit (FitsWhole).
    void TakePicture(uint8_t zoomIndex, TDIB& picture, int32_t width, int32_t height);
    // Frees every tile: the image changed or closed.
    void Clear();

    int64_t BytesHeld() const;
    size_t TilesHeld() const;

private:
    // The cell's index in the grid of an image of width x height, -1 when
    // the corner is no cell's corner inside the image.
    static int64_t CellIndex(const TRect& cell, int32_t width, int32_t height);
    // Sizes a zoom's level for the grid of width x height (emptied when the
    // grid changed).
    TViewCashe& Level(uint8_t zoomIndex, int32_t width, int32_t height);

    std::array<TViewCashe, 4> levels_;
};

// The tiles of one zoom made from an image's rows as they come, top to
// bottom: the rows are reduced into one picture of the whole image as they
// come (TAreaRowFeed), and the picture is cut into the tiles at the end. Its
// pixels are those TReducedImages::Make gives: a cell is a whole number of
// squares of the zoom, so every square counts the same pixels of the image
// either way. Nothing is made when the tiles would not fit (FitsWhole).
class TReducedRows {
public:
    // `image` (width x height, any bit count) keeps its pixels where they are
    // while it is fed.
    TReducedRows(uint8_t zoomIndex, TDIB& image, int32_t width, int32_t height);
    ~TReducedRows();
    TReducedRows(const TReducedRows&) = delete;
    TReducedRows& operator=(const TReducedRows&) = delete;

    // Rows [First, Last) of the image have come (every row once, in order).
    void Add(int32_t first, int32_t last);
    // Once every row has come: the tiles, into `reduced`.
    void GiveTiles(TReducedImages& reduced);

private:
    uint8_t zoomIndex_;
    int32_t width_, height_;
    TDIB picture_;
    std::unique_ptr<TAreaRowFeed> feed_;  // null: nothing is made
};
