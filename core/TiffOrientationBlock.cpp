#include "core/TiffOrientationBlock.h"

int32_t FindTiffPrivateBlock(std::istream&) { return 0; }
bool WriteTiffOrientation(const std::string&, const TOrientation&, const TPointsArray&, bool, bool) { return false; }
bool ReadTiffOrientation(const std::string&, TOrientation&, TPointsArray& points) {
    points.clear();
    return false;
}
