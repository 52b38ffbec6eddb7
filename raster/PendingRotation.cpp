/*
 * The image before the rotation stays open, and rows of the rotated window are rendered on demand.
 * CropTo only narrows the window. Each Render passes the window and the outside fill to
 * RenderRotatedRows.
 */
#include "raster/PendingRotation.h"

#include "raster/RotationRender.h"
#include "raster/Stream.h"

// pixels_ reads through source_, which is set first because it is declared earlier; the window
// spans the whole rotated image, with right and bottom inclusive.
TPendingRotation::TPendingRotation(TTempFile sourceFile, std::unique_ptr<TFileStream> source, const TBmpRows& rows,
                                   int32_t width, int32_t height, int32_t bitCount,
                                   const TRotationTransform& transform, bool smooth, uint32_t background)
    : sourceFile_(std::move(sourceFile)),
      source_(std::move(source)),
      pixels_(TBmpRows{source_.get(), rows.DataOffset, rows.Stride}, width, height, bitCount),
      transform_(transform),
      smooth_(smooth),
      background_(background),
      window_{0, 0, transform.TargetWidth() - 1, transform.TargetHeight() - 1} {}

// The streams close before the kept work copy goes.
TPendingRotation::~TPendingRotation() {
    // Without these resets, Target, declared first, would be destroyed last, after sourceFile_.
    Target.reset();
    source_.reset();
}

void TPendingRotation::CropTo(const TRect& r, uint8_t outsideByte) {
    window_ = r;
    outsideByte_ = outsideByte;
    cropped_ = true;
}

void TPendingRotation::Render(int32_t top, int32_t bottom, TPixelTarget& dst) {
    RenderRotatedRows(TRotationPixels{transform_, smooth_, background_}, pixels_, window_, outsideByte_, top, bottom,
                      dst);
}
