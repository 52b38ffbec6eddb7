#pragma once
// Text helpers of the vector map.
#include <string>
#include <vector>

// The pieces of `text` between "|" characters ("a||b" gives "a", "", "b";
// an empty text gives one empty piece).
std::vector<std::string> SplitAtBars(const std::string& text);
// Joins pieces with "|".
std::string JoinWithBars(const std::vector<std::string>& pieces);
// `s` without leading and trailing blanks.
std::string TrimBlanks(const std::string& s);
