#pragma once
// One file mask ("*.tif", "M*.bmp", "*.*") matched against a file name as
// the desktop's file search matches it, on Windows-1251 bytes without regard
// to case:
//   "*"   any run of characters;
//   "*."  before a dot: any run up to the name's last dot (a name without a
//         dot is taken whole), so "*.tif" takes "a.b.tif" and not "a.tif.x";
//   "?"   one character, or none at a dot or at the end of the name;
//   "."   before "*", "?" or at the end of the mask: a dot, or the end of
//         the name, so "*.*" takes every name, "README" and ".profile" too;
//   any other character stands for itself.
// Only the mask holds wildcards: a "*" or "?" in a file name is a plain
// character.
#include <string>

bool MatchesFileMask(const std::string& cp1251Name, const std::string& cp1251Mask);
