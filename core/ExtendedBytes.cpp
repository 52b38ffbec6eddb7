/*
 * Converts between Extended values and the 10-byte layout by arithmetic alone. EncodeExtended
 * splits the magnitude with frexp and writes eight mantissa bytes, then the sign and exponent.
 * DecodeExtended rebuilds the mantissa as an integer and scales it with ldexp. NaN and infinity
 * use the all-ones exponent, and zero leaves both fields zero apart from the sign.
 */
#include "core/ExtendedBytes.h"

#include <cmath>
#include <limits>

namespace {

constexpr int kBias = 16383;
constexpr uint16_t kMaxExponent = 0x7FFF;
constexpr uint64_t kIntegerBit = uint64_t{1} << 63;

}  // namespace

TExtendedBytes EncodeExtended(Extended value) {
    uint64_t mantissa = 0;
    uint16_t exponent = 0;
    // signbit also catches -0.0 and negative NaN, so their sign bit is kept.
    const bool negative = std::signbit(value);
    if (std::isnan(value)) {
        exponent = kMaxExponent;
        mantissa = kIntegerBit | (kIntegerBit >> 1);  // quiet NaN
    } else if (std::isinf(value)) {
        exponent = kMaxExponent;
        mantissa = kIntegerBit;
    } else if (value != 0) {
        int e = 0;
        const Extended fraction = std::frexp(std::fabs(value), &e);  // [0.5, 1)
        // frexp gives value = fraction·2^e with fraction in [0.5, 1), so the unbiased exponent is
        // e−1. For example, 1.0 gives fraction 0.5 and e 1, so biased is 16383, and ldexp(0.5, 64)
        // = 2^63 sets the integer bit.
        int biased = e - 1 + kBias;
        int shift = 64;
        if (biased <= 0) {  // denormal: the integer bit is 0
            // A biased exponent of zero or less shrinks the shift by 1−biased, and the field is
            // stored as 0, which the decoder reads back as exponent 1.
            shift += biased - 1;
            biased = 0;
        }
        mantissa = static_cast<uint64_t>(std::ldexp(fraction, shift));
        exponent = static_cast<uint16_t>(biased);
    }
    const uint16_t signExponent = static_cast<uint16_t>(exponent | (negative ? 0x8000 : 0));
    TExtendedBytes bytes{};
    for (int i = 0; i < 8; ++i) bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(mantissa >> (8 * i));
    bytes[8] = static_cast<uint8_t>(signExponent);
    bytes[9] = static_cast<uint8_t>(signExponent >> 8);
    return bytes;
}

Extended DecodeExtended(const uint8_t* bytes) {
    uint64_t mantissa = 0;
    for (int i = 7; i >= 0; --i) mantissa = (mantissa << 8) | bytes[i];
    const uint16_t signExponent = static_cast<uint16_t>(bytes[8] | (bytes[9] << 8));
    const bool negative = (signExponent & 0x8000) != 0;
    const int exponent = signExponent & kMaxExponent;
    Extended value = 0;
    if (exponent == kMaxExponent)
        value = (mantissa << 1) == 0 ? std::numeric_limits<Extended>::infinity()
                                     : std::numeric_limits<Extended>::quiet_NaN();
    else
        value = std::ldexp(static_cast<Extended>(mantissa), (exponent == 0 ? 1 : exponent) - kBias - 63);
    return negative ? -value : value;
}
