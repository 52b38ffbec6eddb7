#pragma once
// The 10-byte x87 extended-precision layout as files store it: a 64-bit
// mantissa with explicit integer bit, then 16 bits of sign and exponent
// (bias 16383), all little-endian. Encoded and decoded arithmetically, so
// the result does not depend on how the compiler lays out a long double.
#include "core/Types.h"

#include <array>
#include <cstdint>

using TExtendedBytes = std::array<uint8_t, 10>;

TExtendedBytes EncodeExtended(Extended value);
Extended DecodeExtended(const uint8_t* bytes);
