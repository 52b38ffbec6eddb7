#pragma once
// The map-sheet nomenclature parser: reads a sheet designation such as
// M-34-37-А-а-1 or X-41-45 out of a file's base name, however it was spelled
// (with or without separators, Latin or Cyrillic letters, either case),
// checks every level against the ranges of its sheet system and gives the
// normalised designation with its scale.
//
// Strings in and out are UTF-8. Inside, the parser works on Windows-1251
// bytes, so positions count characters.
#include "core/Types.h"

#include <cstdint>
#include <string>
#include <vector>

struct TNomenclature {
    // 0: international layout, row letter "L" or "M"; 1: "X" sheets.
    uint8_t System = 0;
    // The text of every level in its written form (up to six).
    std::vector<std::string> Parts;
    // Scale denominator: 1000000, 500000, 100000, 50000, 25000 or 10000.
    int32_t Scale = 0;
    // The parts joined with "-", e.g. "M-34-37-А-б-3".
    std::string Text;
};

// Name is a file's base name (no directory, no extension). On success Err is
// errNone and Nom is filled. On failure Err is errNomenclatureUnrecognised,
// errNomenclatureRange or errNomenclatureAmbiguous; Nom.Text is then empty,
// Nom.Parts holds the levels accepted before the failure, and Nom.System and
// Nom.Scale keep their values. Never throws.
void ParseNomenclature(const std::string& name, TNomenclature& nom, TError& err);

// Single Windows-1251 characters. Cyrillic А Б В Г М Х (either case) become
// the Latin capitals A B V G M X; Latin a..z become A..Z; others unchanged.
char ToLatinUpper(char ch);
// Latin A B G V (either case) become Cyrillic А Б Г В; Cyrillic а..я become
// А..Я; others (Latin L, M, X included) unchanged.
char ToCyrillicUpper(char ch);
