#pragma once
// File-mask style matching of the formula language ("wildcard" and "like"):
// "*" any run of characters, "?" exactly one, "[abc]" one of a set, with
// ranges "a-z" and "!" first for a negated set. Letter case is ignored
// (Windows-1251 letters, Cyrillic included).
#include <string_view>

// Raises ECalcFault for a malformed mask (a set without "]", an empty set,
// a range without its end).
bool CalcMatchesMask(std::string_view text, std::string_view mask);
