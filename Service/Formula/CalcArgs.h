#pragma once
// Argument lists: the "," operator binds tighter than "+" and "-", so every
// argument of a list is enclosed in parentheses of its own before compiling:
// maxval(1, minval(2,3), 4) becomes maxval((1),( minval((2),(3))),( 4)).
// Quoted text is left alone. A "," outside all parentheses gets ")" and "("
// around it, which leaves the parentheses unbalanced.
#include <string>

std::string PrepareCalcArgs(const std::string& text);
