#pragma once
// A rotation of an image held on work copies whose pixels are rendered only
// when they are needed, and only those that are needed.
//
// The batch run rotates a scan and then crops it; written out, the rotation
// would fill a work copy of the whole image that the crop then reads once
// and throws away, and the crop a second one that saving reads once. So
// TRaster::Rotate on a work copy keeps the image before the rotation and the
// rotation's parameters here instead (its result's work copy exists, named
// and locked, but holds no pixels yet); a Crop that follows narrows the
// window of the rotated image that is the raster's image. Whatever reads
// the pixels then renders them from the kept image: saving as TIFF renders
// its bands straight into its tiles, anything else renders the window into
// the raster's work copy first (TRaster::ApplyPendingRotation). The pixels
// are those the rotation followed by the crop would have written.
#include "core/Types.h"
#include "platform/TempFile.h"
#include "raster/PixelWindow.h"
#include "raster/RotationTransform.h"

#include <cstdint>
#include <memory>

class TFileStream;

class TPendingRotation {
public:
    // The image before the rotation: the work copy `sourceFile`, open as
    // `source`, whose rows lie as `rows` gives, width x height at
    // `bitCount`. The window is the whole rotated image.
    TPendingRotation(TTempFile sourceFile, std::unique_ptr<TFileStream> source, const TBmpRows& rows, int32_t width,
                     int32_t height, int32_t bitCount, const TRotationTransform& transform, bool smooth,
                     uint32_t background);
    ~TPendingRotation();
    TPendingRotation(const TPendingRotation&) = delete;
    TPendingRotation& operator=(const TPendingRotation&) = delete;

    // The window is a crop's rectangle.
    bool Cropped() const { return cropped_; }
    // Narrows the window to `r` (in the pixels of the image as it is now,
    // the whole rotated image); parts of r outside the rotated image take
    // `outsideByte` in every byte.
    void CropTo(const TRect& r, uint8_t outsideByte);

    // Renders rows top..bottom of the image (the window) into dst.Row(top ..
    // bottom). Raises EReadError when the kept image cannot be read.
    void Render(int32_t top, int32_t bottom, TPixelTarget& dst);

    // The raster's work copy, into which the image is rendered when it is
    // needed there; held here while it has no pixels.
    std::unique_ptr<TFileStream> Target;

private:
    TTempFile sourceFile_;
    std::unique_ptr<TFileStream> source_;
    TPixelSource pixels_;
    TRotationTransform transform_;
    bool smooth_;
    uint32_t background_;
    TRect window_;
    uint8_t outsideByte_ = 0;
    bool cropped_ = false;
};
