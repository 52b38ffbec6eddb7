#pragma once
// Integers in text as the platform's conversions read them (ini values,
// the helpers' TryStrToIntMsg): decimal, or hexadecimal after "$" or "0x",
// with one optional sign before either. A digit of the base must follow
// the sign and the prefix, so "--5", "+-7", "0x-1" and "$-10" are no
// numbers. Hexadecimal takes the values from 2^31 to 2^32 - 1 as their
// 32-bit two's complement ("$FFFFFFFF" is -1).
#include <cstdint>
#include <string_view>

// Text (without blanks around it) as a 32-bit integer; false, Value
// unchanged, when it is none or lies outside the range.
bool ParseInt32(std::string_view text, int32_t& value);
