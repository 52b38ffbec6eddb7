#pragma once
// A synthetic scan seen by the frame search through IGrayImage, rendered
// tile by tile as the search reads it: the frame search reads mostly near
// the image's borders, so a large sheet at a high resolution costs only the
// tiles it touches. Grey levels are (R + G + B) div 3, as the raster's.
#include "batch/framesearch/GrayImage.h"
#include "tools/SyntheticScan.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class TLazyScanImage : public IGrayImage {
public:
    static constexpr int32_t kTile = 256;

    explicit TLazyScanImage(const TSyntheticScan& scan, size_t maxTiles = 512);

    int32_t Width() const override { return scan_.Width(); }
    int32_t Height() const override { return scan_.Height(); }
    double XResolution() const override { return scan_.Options().Dpi; }
    int32_t GetGray(int32_t x, int32_t y) override;

    // The binarisation threshold of the grey histogram of every Step-th
    // tile in each direction (a sample of the whole image's histogram).
    uint8_t SampledThreshold(int32_t step = 3);

private:
    const std::vector<uint8_t>& Tile(int32_t tx, int32_t ty);

    const TSyntheticScan& scan_;
    size_t maxTiles_;
    std::map<int64_t, std::vector<uint8_t>> tiles_;
    std::vector<int64_t> order_;  // tiles in the order they were rendered
    int64_t lastKey_ = -1;
    const std::vector<uint8_t>* last_ = nullptr;
};
