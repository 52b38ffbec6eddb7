#pragma once
// The numbered message texts of the program (resources/messages.txt, built
// into the program). Each module names the numbers it uses in a header of
// its own (core/MessageIds.h, ...).
//
// The file holds one message per line: the number, a tab, the UTF-8 text.
// In the text "\n", "\t" and "\\" stand for a line break, a tab and a
// backslash. Lines starting with "#" and blank lines are ignored.
#include <string>

// The text of message `id`; an unknown number gives "<message N>" so that a
// missing entry shows up instead of crashing.
const std::string& MessageText(int id);
bool MessageExists(int id);
