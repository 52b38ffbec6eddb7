#pragma once
// TReducedImages: the view cache of an image held whole (a JPEG, an RLE BMP,
// anything opened with FullInMemory). Such an image has no blocks for the
// view cache's cells, and drawing it at a coarse zoom would average all of
// its pixels at every repaint; instead it keeps, for each reducing zoom
// (1/16, 1/8, 1/4, 1/2), one reduced copy of itself: 24 bits, Ceil(Width
// * z) x Ceil(Height * z), each pixel the average of the image area it shows
// (as a view tile shows its block). A copy is made at the first draw at its
// zoom, from the next finer copy when there is one (as the tiles are), else
// from the image, and lives until the image changes or closes.
//
// Memory is bounded as a level of the view cache is: a copy that would hold
// more than TViewCashe::kMaxBytes is not made, and that zoom is drawn from
// the image itself (its visible part only, so it costs what the client
// shows, not what the image holds).
#include "raster/dib/DIB.h"

#include <array>
#include <cstdint>

class TReducedImages {
public:
    // The copy at zoom index 0..3, or nullptr when there is none yet.
    TDIB* Find(uint8_t zoomIndex);
    // The copy at zoom index 0..3 of `image` (width x height pixels), made
    // when missing; nullptr when it would exceed the bound.
    TDIB* Make(uint8_t zoomIndex, TDIB& image, int32_t width, int32_t height);
    // Frees every copy: the image changed or closed.
    void Clear();

    int64_t BytesHeld() const;

private:
    std::array<TDIB, 4> copies_;
};
