#pragma once
// The main window's directory history and the short directory names of its
// explanation text. Paths are compared exactly (file names are
// case-sensitive here).
#include <string>
#include <vector>

// A directory not yet in the history goes first, and the history is cut to
// `maxSaveDirs` entries; a directory already there keeps its place.
void AddToDirHistory(std::vector<std::string>& history, const std::string& dir, int maxSaveDirs);

// The last name of a path: "/home/maps/North/" gives "North", "/" stays "/".
std::string LastDirName(const std::string& path);
