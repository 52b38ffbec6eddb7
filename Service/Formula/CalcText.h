#pragma once
// Small text routines of the evaluator, on Windows-1251 bytes: trimming the
// way the formula language does (blanks and control characters), letter
// case, and the quoted form of text values.
#include <string>
#include <string_view>

std::string CalcTrim(std::string_view s);
std::string CalcTrimLeft(std::string_view s);
std::string CalcTrimRight(std::string_view s);

std::string CalcLower(std::string_view s);
std::string CalcUpper(std::string_view s);
bool CalcSameText(std::string_view a, std::string_view b);

// Every occurrence of `from` (not empty), in one pass from left to right.
std::string CalcReplaceAll(std::string_view s, std::string_view from, std::string_view to);

// True when s, trimmed of blanks, has two characters or more and begins and
// ends with a double quote.
bool CalcIsQuoted(std::string_view s);
std::string CalcQuote(std::string_view s);
// Removes one double quote at the start and one at the end, where they stand.
std::string CalcStripQuotes(std::string_view s);
