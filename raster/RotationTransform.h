#pragma once
// The geometry of TRaster::Rotate, in one place so that whoever moves
// points with the image (the frame corners of the batch run) uses exactly
// the mapping the pixels went through.
//
// With s = sin(-a), c = cos(-a) (a the angle in radians) and the centre
// (Cx, Cy), target pixel (x, y) takes the source sample at
//   tx = 2·(x - (dx + Cx)),   ty = 2·(y - (dy + Cy)) + 1     (Singles)
//   u  = (tx·c - ty·s) / 2 + Cx,   v = (tx·s + ty·c) / 2 + Cy (Singles)
// so the sampling grid sits half a pixel down: a rotation by 0 samples row
// y + 0.5. (dx, dy) is the offset of an expanded result, else (0, 0).
#include "core/Types.h"

#include <cstdint>

class TRotationTransform {
public:
    // Expand: the result is large enough to hold the whole rotated picture
    // (the four image corners mapped and rounded outwards as the program
    // always has, so results keep their size); otherwise it keeps Width x Height.
    TRotationTransform(const TPoint& center, float angleDegrees, int32_t width, int32_t height, bool expand);

    int32_t TargetWidth() const { return targetWidth_; }
    int32_t TargetHeight() const { return targetHeight_; }
    int32_t OffsetX() const { return dx_; }
    int32_t OffsetY() const { return dy_; }
    const TPoint& Center() const { return center_; }
    double Sin() const { return s_; }  // sin(-a)
    double Cos() const { return c_; }  // cos(-a)

    // Where target pixel (x, y) samples the source, in the Singles the
    // sampler uses.
    void SourceOf(int32_t x, int32_t y, float& u, float& v) const {
        const float tx = static_cast<float>(2 * (int64_t{x} - (int64_t{dx_} + center_.X)));
        SourceOfRow(tx, RowTy(y), u, v);
    }
    // The same split in a row's constant part and the per-pixel part, for
    // loops over a row (the results are bit for bit those of SourceOf).
    float RowTy(int32_t y) const { return static_cast<float>(2 * (int64_t{y} - (int64_t{dy_} + center_.Y)) + 1); }
    float ColumnTx(int32_t x) const { return static_cast<float>(2 * (int64_t{x} - (int64_t{dx_} + center_.X))); }
    void SourceOfRow(float tx, float ty, float& u, float& v) const {
        u = static_cast<float>((tx * c_ - ty * s_) / 2 + center_.X);
        v = static_cast<float>((tx * s_ + ty * c_) / 2 + center_.Y);
    }

    // The inverse: where a source position (column X, row Y, fractional)
    // lands in the target image.
    TFloatPoint TargetOf(const TFloatPoint& source) const;

private:
    TPoint center_;
    double s_ = 0;
    double c_ = 1;
    int32_t targetWidth_ = 0;
    int32_t targetHeight_ = 0;
    int32_t dx_ = 0;
    int32_t dy_ = 0;
};
