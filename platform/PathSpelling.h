#pragma once
// Paths kept as text in a Windows-1251 file (the settings file), or typed
// over a shown path, name each non-ASCII file name in one of two spellings:
// its UTF-8 text, or its Windows-1251 bytes as a name from an old disk holds
// them ("Карты" stands for the UTF-8 folder "Карты" and for the folder named
// "\xCA\xE0\xF0\xF2\xFB"). Both are written to the file as the same bytes.
#include <string>

// The path with each name, from the root down, in the spelling that exists:
// the UTF-8 one when both do, the Windows-1251 bytes when only they do. From
// the first name that exists in neither spelling on, the path stays as given
// (a file or folder still to be made gets the program's own UTF-8 text).
std::string ExistingSpelling(const std::string& path);
