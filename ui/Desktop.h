#pragma once
// Whether the program has a desktop to show its windows on. Qt aborts when
// it cannot reach the display; the program says so in one line instead.
#include <string>

// Empty when a window can be shown; otherwise the display that cannot be
// reached (empty name: none is set).
bool DesktopAvailable(std::string& unreachableDisplay);
