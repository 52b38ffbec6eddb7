#pragma once
// A rectangle of an image read once and kept, seen through IGrayImage:
// pixels inside it come from the copy, all others from the image. The fine
// corner search reads each strip several times (its histogram, the Hough
// passes, the centre line of the frame line); through a window it reads
// the image once, and counts the strip's histogram once.
#include "batch/framesearch/GrayImage.h"

#include <cstdint>
#include <vector>

class TGrayWindow : public IGrayImage {
public:
    // Reads R (inclusive); a rectangle of more than 16 M pixels is not
    // kept, and every read goes to the image.
    TGrayWindow(IGrayImage& image, const TRect& r);

    int32_t Width() const override { return image_.Width(); }
    int32_t Height() const override { return image_.Height(); }
    double XResolution() const override { return image_.XResolution(); }
    int32_t GetGray(int32_t x, int32_t y) override {
        if (Holds(x, y)) return gray_[Offset(x, y)];
        return image_.GetGray(x, y);
    }
    void GetGrayRow(int32_t y, int32_t x0, int32_t step, int32_t count, uint8_t* gray) override;
    void GetHistogramRect(TGrayCounts& counts, const TRect& r) override;

private:
    bool Holds(int64_t x, int64_t y) const {
        return kept_ && x >= rect_.Left && x <= rect_.Right && y >= rect_.Top && y <= rect_.Bottom;
    }
    size_t Offset(int32_t x, int32_t y) const {
        return static_cast<size_t>(int64_t{y - rect_.Top} * width_ + (x - rect_.Left));
    }

    IGrayImage& image_;
    TRect rect_;
    int64_t width_ = 0;
    bool kept_ = false;
    std::vector<uint8_t> gray_;
    bool counted_ = false;
    TGrayCounts counts_{};  // the histogram of the kept rectangle, once counted
};
