#pragma once
// The names of the function library with their codes, and the kind of
// result (number or text) that each operation fixes.
#include <cstdint>
#include <string_view>

// Code of a function name written with its "(" in lower case ("sin("); 0
// when there is no such function.
int32_t CalcFunctionCode(std::string_view lowerNameWithParen);
bool IsCalcFunction(int32_t code);
bool IsCalcMultiArgFunction(int32_t code);

// Code of "and", "or", "div", "mod", "like", "wildcard" (lower case); 0 for
// any other word.
int32_t CalcKeywordCode(std::string_view lowerName);

// 1 (number) or 2 (text) for an operation whose result kind is fixed; 0 for
// one whose kind comes from its value (a variable, "eval(") or that leaves
// the kind alone (literals, "like", "wildcard", ",", ";", "delete(").
uint8_t CalcFixedKind(int32_t code);
