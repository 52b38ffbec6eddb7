/*
 * Finds the direction of a map object's first segment in degrees and formats it as degrees,
 * minutes and seconds.
 */
#include "Service/VectorMap/DirectionAngle.h"

#include "Service/VectorMap/MapObject.h"
#include "core/Format.h"
#include "core/Helpers.h"

#include <cmath>
#include <numbers>

double FirstSegmentAngle(const TMapObject& object) {
    if (object.PartCount() == 0) return 0;
    const TPolyInfo& part = object.GetPart(0);
    // With Last <= First there is no second point to form a segment.
    if (part.Last <= part.First) return 0;
    const T3DPoint& a = object.Points()[static_cast<size_t>(part.First)];
    const T3DPoint& b = object.Points()[static_cast<size_t>(part.First + 1)];
    const double dx = static_cast<double>(b.X - a.X);
    const double dy = static_cast<double>(b.Y - a.Y);
    // For example, dx = 0, dy = 1 gives 90; dx = 1, dy = 0 gives 0; dx = -1, dy = 0 gives 180; dx
    // = 0, dy = -1 gives -90 + 360 = 270.
    double alpha = 90.0 - std::atan2(dx, dy) * 180.0 / std::numbers::pi;
    if (alpha < 0) alpha += 360.0;
    return alpha;
}

std::string DirectionAngleText(double degrees) {
    int32_t d = 0, m = 0, s = 0;
    DegToDMS(degrees, d, m, s);
    // Rounding may give 60 seconds; the angle is shown in proper form, 0 to
    // 359 degrees.
    if (s >= 60) s -= 60, ++m;
    if (m >= 60) m -= 60, ++d;
    if (d >= 360) d -= 360;
    // %.3d pads to three digits: 5 degrees shows as "005".
    return Format("%.3d°%.2d'%.2d\"", {d, m, s});
}
