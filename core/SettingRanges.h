#pragma once
// The ranges of the settings that the operator types as numbers. A value
// outside its range would make a later step meaningless (a negative margin
// crops into the frame, a resolution of 0 gives no scale) or overflow the
// pixel arithmetic, so the settings dialogs refuse it.
//
// The bounds are inclusive unless MinExclusive says the value must lie
// above Min. The lower bounds are the ones the settings file clamps to on
// load; the upper bounds are far beyond any real map sheet (a metre of
// paper margin, a tilt of a right angle, 10000 dots per inch).
#include <cmath>

struct TSettingRange {
    double Min;
    double Max;
    bool MinExclusive = false;
};

inline constexpr TSettingRange kRotateMinAngRange{0, 90};               // degrees
inline constexpr TSettingRange kCropMarginRange{0, 1000};               // millimetres
inline constexpr TSettingRange kMaxFrameErrorRange{0, 10000};           // metres
inline constexpr TSettingRange kDefaultResolutionRange{0, 10000, true};  // dots per inch

// Settings that only the settings file sets. The file brings a value outside
// its range back into it (the preview's panels, the wait) or to its default
// (the first corner's place), before anything computes with it.
// Preview panels, in pixels: the preview bounds them by the screen as well;
// the upper bound keeps their sums far from integer overflow.
inline constexpr TSettingRange kPanelSizeRange{50, 100000};
inline constexpr TSettingRange kFirstPointRange{0, 1000};        // millimetres from the image's edges
inline constexpr TSettingRange kAfterHandsWaitRange{0, 60000};   // milliseconds

// False for NaN and infinities.
inline bool InSettingRange(double value, const TSettingRange& range) {
    if (!std::isfinite(value) || value > range.Max) return false;
    return range.MinExclusive ? value > range.Min : value >= range.Min;
}
