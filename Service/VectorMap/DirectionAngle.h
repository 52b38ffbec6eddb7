#pragma once
// The direction angle of a map object's first segment, as the length label
// shows it after the length.
#include <string>

class TMapObject;

// Degrees 0..360 from the +X axis towards +Y of the first segment of the
// first part: 90 - atan2(dX, dY), plus 360 when negative. 0 when the object
// has no points or its first part has a single point.
double FirstSegmentAngle(const TMapObject& object);
// "DDD°MM'SS\"" with whole degrees, minutes and rounded seconds; 60
// rounded seconds carry into the minutes (and 60 minutes into the degrees;
// 360 degrees are 0).
std::string DirectionAngleText(double degrees);
