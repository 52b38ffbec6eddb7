#pragma once
// Common helpers: raising formatted errors, reading numbers from text,
// millimetre and pixel conversion, distances, truncation, rectangles.
#include "core/Format.h"
#include "core/Types.h"

#include <cstdint>
#include <string>

// 25.39457 mm per inch (not 25.4): every mm/inch/pixel conversion uses it.
inline constexpr double kMmPerInch = 25.39457;

// The text of the last error raised through RaiseErrorFmt or RaiseError.
extern std::string LastErrorMessage;

// Formats, remembers the text in LastErrorMessage and raises Exception.
[[noreturn]] void RaiseErrorFmt(std::string_view fmt, std::initializer_list<TVarRec> args);
[[noreturn]] void RaiseError(std::string_view msg);

// Reads a number in the user's format (locale decimal separator), as a
// fixed-point value with four decimals. Raises "Ошибка в числовом значении
// %s" when asked to; otherwise returns false and leaves Value.
// Reads a number written in the user's format (locale decimal separator),
// keeping all its precision; false when the text is not a number.
bool TryStrToFloat(const std::string& s, double& value);
// Writes a number in the user's format, shortest form of 15 significant
// digits (as settings are shown and stored).
std::string FloatToStr(double value);

bool TryStrToFloatMsg(const std::string& s, double& value, bool raiseOnError);
// Decimal, or hexadecimal with a leading "$".
bool TryStrToIntMsg(const std::string& s, int32_t& value, bool raiseOnError);

double MmToPixels(double mm, double dpi);
double PixelsToMm(double pixels, double dpi);

// Euclidean distance of integer points (squares summed in 64 bits).
Extended PointDistance(const TPoint& a, const TPoint& b);
Extended Distance2D(const T2DPoint& a, const T2DPoint& b);
T2DPoint Sub2DPoints(const T2DPoint& a, const T2DPoint& b);

int64_t TruncToInt64(Extended x);
int64_t CeilToInt64(Extended x);
void DegToDMS(Extended deg, int32_t& d, int32_t& m, int32_t& s);
// Inclusive rectangles: width = Right - Left + 1.
void ScaleRect(const TRect& r, TRect& result, float scale);
double PolygonArea(const T3DPointsArray& points, int32_t first, int32_t last);
void Union2DRect(const T2DRect& a, const T2DRect& b, T2DRect& r);
bool IsEmpty2DRect(const T2DRect& r);
void Inflate2DRect(T2DRect& r, double dx, double dy);
