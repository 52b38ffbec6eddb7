// The raster's ground points as pixel positions, for drawing them over the
// image: ground -> plate through the inverted orientation, plate -> pixel
// through the image's plate map, which puts pixel (c, r) at [c, c + 1) x
// [r, r + 1). The positions handed out count a pixel's centre as whole
// numbers, as the frame corners and the views do.
#include "raster/Raster.h"

#include "core/OrientationFit.h"

#include <cmath>

bool TRaster::GetGroundPointsInPixels(TPointsArray& points) const {
    points.clear();
    if (!hasOrientation_) return false;
    TOrientation inverse;
    if (!InvertAffine(orientation_, inverse)) return false;
    // The plate map divides by the resolution and the tile sizes.
    if (!(xResolution_ > 0) || !std::isfinite(xResolution_) || tileWidth_ <= 0 || tileHeight_ <= 0) return false;
    TLinearMap pixelToPlate, plateToPixel;
    BuildPlateMaps(width_, height_, tileWidth_, tileHeight_, xResolution_, pixelToPlate, plateToPixel);
    points.reserve(groundPoints_.size());
    for (const TFloatPoint& ground : groundPoints_) {
        // Ground points are (northing, easting); the orientation maps to
        // (easting, northing).
        TFloatPoint plate, pixel;
        ApplyAffine(TFloatPoint{ground.Y, ground.X}, plate, inverse);
        MapPoint(plate, plateToPixel, pixel);
        points.push_back({pixel.X - 0.5, pixel.Y - 0.5});
    }
    return true;
}
