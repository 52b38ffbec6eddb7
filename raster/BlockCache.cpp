/*
 * Each record is allocated once in the constructor and stays at its address; only order_ is
 * permuted, so pointers from Find or At stay valid across PromoteOldest.
 */
#include "raster/BlockCache.h"

#include <algorithm>

void TRasterBlock::Forget() {
    Rect = TRect{};
    Modified = false;
    HoldsBlock = false;
}

TBlockCache::TBlockCache() {
    for (int i = 0; i < RasterBlockCount; ++i) {
        records_[i] = std::make_unique<TRasterBlock>();
        order_[i] = records_[i].get();
    }
}

TRasterBlock* TBlockCache::Find(const TPoint& p) {
    for (TRasterBlock* block : order_)
        if (block->Contains(p)) return block;
    return nullptr;
}

// Rotating right by one moves the tail to the head: order A, B, ..., J becomes J, A, ..., I.
void TBlockCache::PromoteOldest() { std::rotate(order_.begin(), order_.end() - 1, order_.end()); }

int64_t TBlockCache::BytesHeld() const {
    int64_t bytes = 0;
    for (const auto& block : records_) bytes += block->Bitmap.Size();
    return bytes;
}
