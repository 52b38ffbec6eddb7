#pragma once
// Windows-1251 text. Strings in memory are UTF-8; files and the routines that
// work on single Cyrillic characters use Windows-1251 bytes. A character that
// Windows-1251 lacks becomes "?".
#include <string>
#include <string_view>

// Text in memory is UTF-8, but a file name from an old disk may hold
// Windows-1251 bytes, which are no UTF-8. So each run of non-ASCII bytes is
// converted as UTF-8 when it is well-formed UTF-8 (no overlong form, no
// surrogate), and kept byte for byte when it is not (it is Windows-1251
// already). Replacement stands for a character Windows-1251 lacks; callers
// that must tell it from a real "?" give another.
//
// The rule's limit: a UTF-8 character with no ASCII byte between it and
// Windows-1251 bytes of the same name ("Д" in UTF-8 typed right after
// "\xCC" from an old disk) is taken with them as Windows-1251, its two
// bytes as two characters. Converting the UTF-8 parts of such a run alone
// cannot be done safely: Windows-1251 text holds well-formed UTF-8 too (a
// capital followed by "Ё", "\xD0\xA8", reads as UTF-8 "Ш"), so a run is
// taken as one or the other whole.
std::string Utf8ToCp1251(std::string_view text, char replacement = '?');
std::string Cp1251ToUtf8(std::string_view cp1251);

// The text that such mixed bytes show on screen: each run of non-ASCII bytes
// that Utf8ToCp1251 keeps as Windows-1251 bytes (a name from an old disk) is
// decoded from Windows-1251; everything else stays as it is. Utf8ToCp1251 of
// the result gives those runs' bytes back, so names that differ only in
// their Cyrillic letters show apart and a shown name written back in
// Windows-1251 is the name's own bytes (all but 0x98, which Windows-1251
// leaves undefined: it shows as "?").
std::string Cp1251RunsToUtf8(std::string_view text);

// Case conversion of single Windows-1251 bytes: every letter of the code
// page, Latin and Cyrillic; other bytes stay as they are.
char Cp1251Upper(char c);
char Cp1251Lower(char c);
std::string Cp1251UpperString(std::string_view cp1251);
std::string Cp1251LowerString(std::string_view cp1251);

// The first character of the text that Windows-1251 lacks, as its UTF-8
// sequence; empty when it holds them all (bytes that are no UTF-8 count as
// the Windows-1251 bytes they are).
std::string FirstCharacterCp1251Lacks(std::string_view text);
bool Cp1251Holds(std::string_view text);  // FirstCharacterCp1251Lacks is empty

// The characters of a text as case-insensitive comparisons see them (ini
// names, file masks): each character Windows-1251 holds is its byte with
// capitals folded to small letters (Cp1251Lower), each character it lacks
// is kLackingCharacters + its code point. So such a character matches
// only itself: never "?", nor another character Windows-1251 lacks (in
// Windows-1251 both would be "?").
inline constexpr char32_t kLackingCharacters = 0x100;
std::u32string FoldedCharacters(std::string_view text);

// Case-insensitive comparison of two UTF-8 strings, folding the letters that
// Windows-1251 knows (what the Windows ini and file-mask matching do); a
// character it lacks equals only itself (FoldedCharacters).
bool SameTextCI(std::string_view a, std::string_view b);
