#pragma once
// The view's halftone reduction: a part of a bitmap made smaller by a whole
// factor, each target pixel the average of the source pixels its square
// covers. Only the source pixels inside a clip rectangle count, so a target
// pixel at the edge of an image (or of a block) averages what lies inside
// and a uniform area stays exactly its colour. Thin map lines survive as
// lighter lines instead of vanishing, as they would under nearest-pixel
// sampling.
#include <cstdint>
#include <memory>

class TDIB;

struct TAreaReduction {
    int32_t Factor = 2;        // source pixels per target pixel, each way
    int64_t OriginX = 0;       // source position where target pixel (0, 0)'s square starts
    int64_t OriginY = 0;
    int32_t ClipLeft = 0;      // source pixels that count: [ClipLeft, ClipRight) x
    int32_t ClipTop = 0;       //   [ClipTop, ClipBottom), also limited to the bitmap
    int32_t ClipRight = 0;
    int32_t ClipBottom = 0;
};

// Fills target pixels (0, 0) .. (w - 1, h - 1) of `dest` (24 bits) from
// `source` (any bit count). Target pixels whose square holds no counted
// source pixel are left as they are.
void ReduceByArea(TDIB& dest, int32_t w, int32_t h, TDIB& source, const TAreaReduction& a);

// The same reduction fed the source's rows as they come, top to bottom (a
// decoder's rows, while they are still in the processor's caches): Add
// sums rows [First, Last) in, and writes every target row whose last
// counted source row has come; rows outside the clip count for nothing.
// Fed every row once, in order, it gives the pixels ReduceByArea gives.
// Dest and Source are used in place: Source's pixels must stay where they
// are while it is fed (no new size).
class TAreaRowFeed {
public:
    TAreaRowFeed(TDIB& dest, int32_t w, int32_t h, TDIB& source, const TAreaReduction& a);
    ~TAreaRowFeed();
    TAreaRowFeed(const TAreaRowFeed&) = delete;
    TAreaRowFeed& operator=(const TAreaRowFeed&) = delete;

    void Add(int32_t first, int32_t last);

private:
    struct TState;
    std::unique_ptr<TState> state_;  // null: nothing to reduce
};
