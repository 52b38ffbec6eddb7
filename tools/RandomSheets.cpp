/*
 * Builds random nomenclature text and keeps the first one SheetGroundCorners accepts, taking the
 * corners and scale from it.
 */
#include "tools/RandomSheets.h"

#include "tools/SheetCorners.h"

#include <stdexcept>

namespace {

std::string Level(TRandom& rnd, int level) {
    static const char* kQuarters[4] = {"А", "Б", "В", "Г"};
    static const char* kSmall[4] = {"а", "б", "в", "г"};
    switch (level) {
        // Level 1 adds a capital quarter letter, level 2 a small letter, and level 3 a number
        // counted from 1.
        case 1: return std::string("-") + kQuarters[rnd.Below(4)];
        case 2: return std::string("-") + kSmall[rnd.Below(4)];
        default: return "-" + std::to_string(1 + rnd.Below(4));
    }
}

}  // namespace

TRandomSheet RandomSheet(TRandom& rnd) {
    static const char kRows[] = "KLMNO";
    // Each rejected attempt draws new numbers from Rnd; after 1000 rejections it throws.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::string name;
        if (rnd.Chance(0.35))
            name = "X-" + std::to_string(26 + rnd.Below(29)) + "-" + std::to_string(40 + rnd.Below(31));
        else
            name = std::string(1, kRows[rnd.Below(5)]) + "-" + std::to_string(31 + rnd.Below(8)) + "-" +
                   std::to_string(1 + rnd.Below(144));
        // The extra levels are appended in order after the base name, each from its own Level
        // call.
        const int levels = rnd.Below(4);  // below 1:100 000
        for (int l = 1; l <= levels; ++l) name += Level(rnd, l);
        TRandomSheet sheet;
        sheet.Nomenclature = name;
        if (SheetGroundCorners(name, sheet.GroundCorners, sheet.Scale)) return sheet;
    }
    throw std::runtime_error("no sheet found");
}
