#pragma once
// Windows-1251 text. Strings in memory are UTF-8; files and the routines that
// work on single Cyrillic characters use Windows-1251 bytes. A character that
// Windows-1251 lacks becomes "?".
#include <string>
#include <string_view>

// Replacement stands for a character Windows-1251 lacks (or a byte that is
// no UTF-8); callers that must tell it from a real "?" give another.
std::string Utf8ToCp1251(std::string_view utf8, char replacement = '?');
std::string Cp1251ToUtf8(std::string_view cp1251);

// Case conversion of single Windows-1251 bytes (Latin and Cyrillic letters).
char Cp1251Upper(char c);
char Cp1251Lower(char c);
std::string Cp1251UpperString(std::string_view cp1251);
std::string Cp1251LowerString(std::string_view cp1251);

// Case-insensitive comparison of two UTF-8 strings, folding the letters that
// Windows-1251 knows (what the Windows ini and file-mask matching do).
bool SameTextCI(std::string_view a, std::string_view b);
