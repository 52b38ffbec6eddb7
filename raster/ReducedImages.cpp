#include "raster/ReducedImages.h"

#include "raster/AreaReduce.h"
#include "raster/ViewCashe.h"
#include "raster/ZoomTable.h"

TDIB* TReducedImages::Find(uint8_t zoomIndex) {
    if (zoomIndex >= copies_.size() || copies_[zoomIndex].GetEmpty()) return nullptr;
    return &copies_[zoomIndex];
}

TDIB* TReducedImages::Make(uint8_t zoomIndex, TDIB& image, int32_t width, int32_t height) {
    if (zoomIndex >= copies_.size()) return nullptr;
    if (TDIB* made = Find(zoomIndex)) return made;
    const int64_t w = ZoomCeil(width, zoomIndex), h = ZoomCeil(height, zoomIndex);
    if (w <= 0 || h <= 0 || w * h * 3 > TViewCashe::kMaxBytes) return nullptr;
    // From the next finer copy (a quarter of its area to average), else from
    // the image; only pixels inside the image count at its edges.
    const auto finerIndex = static_cast<uint8_t>(zoomIndex + 1);
    TDIB* finer = finerIndex < copies_.size() ? Find(finerIndex) : nullptr;
    TAreaReduction a;
    a.Factor = finer ? 2 : 1 << (kZoomIndex1To1 - zoomIndex);  // 1 / z
    a.ClipRight = finer ? finer->Width() : width;
    a.ClipBottom = finer ? finer->Height() : height;
    TDIB& copy = copies_[zoomIndex];
    copy.SetSize(static_cast<int32_t>(w), static_cast<int32_t>(h), 24);
    ReduceByArea(copy, copy.Width(), copy.Height(), finer ? *finer : image, a);
    return &copy;
}

void TReducedImages::Clear() {
    // Called for every pixel set (TRaster::DropViewTiles): an empty copy is
    // skipped, as clearing it would still take and drop a reference to the
    // shared empty image.
    for (TDIB& copy : copies_)
        if (!copy.GetEmpty()) copy.Clear();
}

int64_t TReducedImages::BytesHeld() const {
    int64_t bytes = 0;
    for (const TDIB& copy : copies_) bytes += copy.Size();
    return bytes;
}
