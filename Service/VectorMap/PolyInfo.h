#pragma once
// One part of a map object: a run of its points between null or break
// points (see TMapObject::SplitParts).
#include <cstdint>
#include <vector>

struct TPolyInfo {
    int32_t First = 0;        // index of the part's first point
    int32_t Last = 0;         // index of its last point
    bool Closed = false;      // four points at least, last within 0.5 of the first
    bool Hole = false;        // follows a closed part that ended at a null point
    bool EndsAtNull = false;  // a null point follows the part
    bool operator==(const TPolyInfo&) const = default;
};

using TPolyInfos = std::vector<TPolyInfo>;
