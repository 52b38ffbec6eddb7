/*
 * Reads numbers typed in the user's locale, raises formatted errors, and supplies small rounding,
 * unit and plane-geometry helpers. Reading a decimal trims the text, rewrites it through
 * ToPlainDecimal into a '.' form, then parses it with from_chars. TryStrToFloatMsg adds a
 * magnitude limit and rounding to four decimals, and may raise the bad-number message. Every raise
 * passes through RaiseErrorFmt, which stores the formatted text in LastErrorMessage before
 * throwing, so the text can still be read after the exception is caught.
 */
#include "core/Helpers.h"

#include "core/Exception.h"
#include "core/MessageIds.h"
#include "core/MessageTable.h"
#include "core/Numbers.h"
#include "platform/IntegerText.h"
#include "platform/Locale.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

std::string LastErrorMessage;

namespace {

std::string Trimmed(const std::string& s) {
    // The unsigned char casts keep isspace defined for bytes above 0x7F; text made only of blanks
    // comes back empty.
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// Rewrites a number written with the locale's separator into the "." form
// that from_chars reads; false when the text is not a plain decimal number.
bool ToPlainDecimal(const std::string& text, char separator, std::string& out) {
    out.clear();
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') out += '-';
        ++i;
    }
    bool digits = false;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) out += text[i++], digits = true;
    // Only the locale's separator is taken: with ',' as separator, "1,5e3" becomes "1.5e3", while
    // "1.5" stops at the '.' and fails the end check.
    if (i < text.size() && text[i] == separator) {
        out += '.';
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) out += text[i++], digits = true;
    }
    if (!digits) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        out += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) out += text[i++];
        bool expDigits = false;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) out += text[i++], expDigits = true;
        // An exponent mark needs digits after it, so "1e" and "1e+" fail.
        if (!expDigits) return false;
    }
    return i == text.size();
}

[[noreturn]] void RaiseBadNumber(const std::string& s) {
    RaiseErrorFmt(MessageText(msgBadNumberFmt), {s});
}

}  // namespace

void RaiseErrorFmt(std::string_view fmt, std::initializer_list<TVarRec> args) {
    LastErrorMessage = Format(fmt, args);
    throw Exception(LastErrorMessage);
}

void RaiseError(std::string_view msg) { RaiseErrorFmt(msg, {}); }

bool TryStrToFloat(const std::string& s, double& value) {
    std::string plain;
    double parsed = 0;
    if (!ToPlainDecimal(Trimmed(s), LocaleSettings().DecimalSeparator, plain)) return false;
    auto [p, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), parsed);
    // Rejects results out of double's range, such as "1e400", and any text from_chars stops short
    // in; value is written only on success.
    if (ec != std::errc() || p != plain.data() + plain.size() || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

std::string FloatToStr(double value) { return Format("%.15g", {value}); }

bool TryStrToFloatMsg(const std::string& s, double& value, bool raiseOnError) {
    double parsed = 0;
    bool ok = TryStrToFloat(s, parsed);
    // A fixed-point value with four decimals, limited like the currency type.
    const double limit = 922337203685477.5807;
    if (ok) ok = std::isfinite(parsed) && std::fabs(parsed) <= limit;
    if (!ok) {
        // RaiseBadNumber never returns, so false comes back only when raising is off; value is
        // left untouched in both cases.
        if (raiseOnError) RaiseBadNumber(s);
        return false;
    }
    // Rounds to four decimals with the current rounding mode: 1.23456 gives 12345.6, then 12346,
    // then 1.2346.
    value = std::nearbyint(parsed * 10000.0) / 10000.0;
    return true;
}

bool TryStrToIntMsg(const std::string& s, int32_t& value, bool raiseOnError) {
    if (ParseInt32(Trimmed(s), value)) return true;
    if (raiseOnError) RaiseBadNumber(s);
    return false;
}

double MmToPixels(double mm, double dpi) { return mm / kMmPerInch * dpi; }

double PixelsToMm(double pixels, double dpi) { return kMmPerInch / dpi * pixels; }

Extended PointDistance(const TPoint& a, const TPoint& b) {
    const int64_t dx = static_cast<int64_t>(a.X) - b.X;
    const int64_t dy = static_cast<int64_t>(a.Y) - b.Y;
    return std::sqrt(static_cast<Extended>(dx * dx + dy * dy));
}

Extended Distance2D(const T2DPoint& a, const T2DPoint& b) {
    const Extended dx = a.X - b.X;
    const Extended dy = a.Y - b.Y;
    return std::sqrt(dx * dx + dy * dy);
}

T2DPoint Sub2DPoints(const T2DPoint& a, const T2DPoint& b) { return {0, a.X - b.X, a.Y - b.Y}; }

int64_t TruncToInt64(Extended x) {
    if (std::isnan(x)) return 0;
    if (x >= 9.2233720368547758e18L) return INT64_MAX;
    if (x <= -9.2233720368547758e18L) return INT64_MIN;
    // Rounds to nearest, then steps one toward zero when that overshot: 2.7 gives 3 then 2, and
    // -2.7 gives -3 then -2; beyond ±2^63 it clamps, and NaN gives 0.
    int64_t r = static_cast<int64_t>(std::nearbyint(x));
    if (r > 0 && static_cast<Extended>(r) > x) --r;
    else if (r < 0 && static_cast<Extended>(r) < x) ++r;
    return r;
}

int64_t CeilToInt64(Extended x) {
    if (std::isnan(x)) return 0;
    if (x >= 9.2233720368547758e18L) return INT64_MAX;
    if (x <= -9.2233720368547758e18L) return INT64_MIN;
    int64_t r = static_cast<int64_t>(std::nearbyint(x));
    // Steps up when rounding landed below x: 2.1 gives 2 then 3, and -2.7 gives -3 then -2.
    if (x > static_cast<Extended>(r)) ++r;
    return r;
}

void DegToDMS(Extended deg, int32_t& d, int32_t& m, int32_t& s) {
    // Each part keeps the sign of deg: 30.5125 gives 1830.75 minutes, so d is 30, m is 30 and s is
    // round(109845 - 109800) = 45; -30.5125 gives -30, -30 and -45.
    d = static_cast<int32_t>(TruncToInt64(deg));
    const double minutes = static_cast<double>(deg * 60);
    m = static_cast<int32_t>(TruncToInt64(minutes - static_cast<double>(d) * 60));
    const double seconds = minutes * 60;
    s = static_cast<int32_t>(RoundToInt64(seconds - static_cast<double>(TruncToInt64(minutes)) * 60));
}

void ScaleRect(const TRect& r, TRect& result, float scale) {
    const long double sc = scale;
    // The origin is rounded, and the size is the ceiling of the scaled inclusive size: Left 0,
    // Right 9 at scale 0.25 gives width ceil(2.5) = 3, so Right becomes 2.
    const int64_t left = RoundToInt64(r.Left * sc);
    const int64_t top = RoundToInt64(r.Top * sc);
    const int64_t width = CeilToInt64((static_cast<long double>(r.Right) - r.Left + 1) * sc);
    const int64_t height = CeilToInt64((static_cast<long double>(r.Bottom) - r.Top + 1) * sc);
    result = {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(left + width - 1),
              static_cast<int32_t>(top + height - 1)};
}

double PolygonArea(const T3DPointsArray& points, int32_t first, int32_t last) {
    // Out-of-range indices, first after last, and fewer than three points all give 0.
    if (first < 0 || last >= static_cast<int32_t>(points.size()) || last - first + 1 < 3) return 0;
    Extended a = 0;
    // Shoelace sum over consecutive pairs; for the unit square (0,0),(1,0),(1,1),(0,1) the total,
    // closing edge included, is -2, so the area is 1 whichever way the ring winds.
    for (int32_t i = first; i < last; ++i)
        a += (points[i].X + points[i + 1].X) * (points[i].Y - points[i + 1].Y);
    const T3DPoint& f = points[first];
    const T3DPoint& l = points[last];
    // Z takes part only in this check of whether the ring is already closed.
    if (!(l.X == f.X && l.Y == f.Y && l.Z == f.Z)) a += (l.X + f.X) * (l.Y - f.Y);
    return static_cast<double>(std::fabs(a) * 0.5L);
}

void Union2DRect(const T2DRect& a, const T2DRect& b, T2DRect& r) {
    // No rectangle is treated as empty here: an empty one still widens the bounds.
    r = {std::min(a.MinX, b.MinX), std::min(a.MinY, b.MinY), std::max(a.MaxX, b.MaxX), std::max(a.MaxY, b.MaxY)};
}

bool IsEmpty2DRect(const T2DRect& r) { return r.MaxY - r.MinY <= 0 || r.MaxX - r.MinX <= 0; }

void Inflate2DRect(T2DRect& r, double dx, double dy) {
    r = Make2DRect(static_cast<double>(r.MinX - dx), static_cast<double>(r.MinY - dy),
                   static_cast<double>(r.MaxX + dx), static_cast<double>(r.MaxY + dy));
}
