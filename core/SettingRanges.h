#pragma once
// The ranges of the settings that the operator types as numbers. A value
// outside its range would make a later step meaningless (a negative margin
// crops into the frame, a resolution of 0 gives no scale) or overflow the
// pixel arithmetic, so the settings dialogs refuse it.
//
// The bounds are inclusive unless MinExclusive says the value must lie
// above Min. The lower bounds are the ones the settings file clamps to on
// load; the upper bounds are far beyond any real map sheet (a metre of
// paper margin, a tilt of a right angle, 10000 dots per inch). The dialogs
// show a value with the range's decimals, and the settings file takes a
// value only when the dialogs accept it as they show it.
#include <climits>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

struct TSettingRange {
    double Min;
    double Max;
    bool MinExclusive = false;
    int Decimals = 1;  // as the settings dialog shows the value
};

inline constexpr TSettingRange kRotateMinAngRange{0, 90};                 // degrees
inline constexpr TSettingRange kCropMarginRange{0, 1000, false, 0};       // millimetres
inline constexpr TSettingRange kMaxFrameErrorRange{0, 10000};             // metres
inline constexpr TSettingRange kDefaultResolutionRange{0, 10000, true};   // dots per inch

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

// The value as the settings dialogs show it: fixed, with the range's
// decimals, in the user's number format.
std::string SettingValueText(double value, const TSettingRange& range);

// The value lies in the range, and so does the number its text in the
// dialog reads as: 1e-30 dots per inch shows as "0.0", which the
// resolution's range refuses.
bool InShownSettingRange(double value, const TSettingRange& range);

// Texts (the paths and the suffix) are at most as long as a path can be
// (PATH_MAX counts the NUL that ends it): a longer one names nothing.
inline constexpr size_t kMaxSettingTextBytes = PATH_MAX - 1;

// A text the settings file takes: not longer than kMaxSettingTextBytes,
// and one the file gives back as written (IniKeepsText: no control
// character, no NUL that would cut a path, no character Windows-1251
// lacks), so that loading, saving and loading again give the same value.
bool InSettingTextRange(std::string_view text);
