#pragma once
// Whole numbers written in bases 2 to 16 (digits "0" to "9", "A" to "F").
#include <cstdint>
#include <string>
#include <string_view>

// Empty for a base outside 2 to 16 or a negative value; "0" for 0.
std::string IntToBaseText(int32_t value, int base);
// -1 for a base outside 2 to 16, a character that is not a digit "0" to "F"
// (digits are not compared with the base) or a value beyond 32 bits.
int32_t BaseTextToInt(std::string_view text, int base);
