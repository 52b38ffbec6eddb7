#pragma once
// An image held in memory as grey levels ((R + G + B) div 3), seen by the
// frame search through IGrayImage: for tests and the template tool.
#include "batch/framesearch/GrayImage.h"

#include <QImage>

#include <cstdint>
#include <vector>

class TMemoryGrayImage : public IGrayImage {
public:
    TMemoryGrayImage(int32_t width, int32_t height, double dpi, uint8_t fill = 255);
    TMemoryGrayImage(const QImage& image, double dpi);

    int32_t Width() const override { return width_; }
    int32_t Height() const override { return height_; }
    double XResolution() const override { return dpi_; }
    int32_t GetGray(int32_t x, int32_t y) override;

    void SetGray(int32_t x, int32_t y, uint8_t gray);
    // Sets the pixels of the inclusive rectangle (clipped to the image).
    void FillRect(const TRect& r, uint8_t gray);
    void SetResolution(double dpi) { dpi_ = dpi; }
    // Number of GetGray calls so far (to check what a search reads).
    int64_t Reads() const { return reads_; }

private:
    int32_t width_, height_;
    double dpi_;
    std::vector<uint8_t> gray_;
    int64_t reads_ = 0;
};
