#pragma once
// Small drawing helpers shared by the parts of the synthetic sheet.
#include "tools/SynthRandom.h"

#include <QColor>
#include <QPen>

#include <string>

// A pen of a width in paper millimetres with flat ends and sharp joins, as
// printed lines are.
inline QPen MmPen(const QColor& color, double widthMm) {
    QPen pen(color);
    pen.setWidthF(widthMm);
    pen.setCosmetic(false);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// A word of letters and digits, MinLen to MaxLen long.
inline std::string RandomWord(TRandom& rnd, int minLen, int maxLen) {
    static const char kLetters[] = "ABCDEFGHIKLMNOPRSTUVXYZabcdefghiklmnoprstuvxyz0123456789";
    const int len = minLen + rnd.Below(maxLen - minLen + 1);
    std::string s;
    for (int i = 0; i < len; ++i) s += kLetters[rnd.Below(static_cast<int>(sizeof(kLetters) - 1))];
    return s;
}

// A number of Digits digits, with leading zeros.
inline std::string Digits(long value, int digits) {
    std::string s = std::to_string(value);
    while (static_cast<int>(s.size()) < digits) s = "0" + s;
    return s.substr(s.size() - static_cast<size_t>(digits));
}
