#pragma once
// One file mask ("*.tif", "M*.bmp", "*.*") matched against a file name as
// the desktop's file search matches it, without regard to case. Both come
// as FoldedCharacters (platform/Cp1251.h): the letters of Windows-1251
// folded, and a character it lacks matching only itself.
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

bool MatchesFileMask(const std::u32string& foldedName, const std::u32string& foldedMask);
