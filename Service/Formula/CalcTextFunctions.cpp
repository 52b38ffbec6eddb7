// Functions of one text: length, trimming, characters and codes, letter
// case, and the kind conversions string, numeric and logic.
#include "Service/Formula/Calc.h"

#include "Service/Formula/CalcText.h"

std::string TCalcul::TextFunction(int32_t op, const std::string& x) {
    switch (op) {
    case 35: return std::to_string(x.size());
    case 38: return CalcTrimLeft(x);
    case 39: return CalcTrimRight(x);
    case 41: return CalcTrim(x);
    case 43: {
        int32_t code = TextToInteger(x);
        return std::string(1, static_cast<char>(code & 0xFF));
    }
    case 44: return x.empty() ? std::string() : std::to_string(static_cast<unsigned char>(x[0]));
    case 45: return CalcUpper(x);
    case 46: return CalcLower(x);
    case 196: return x;
    case 197: {
        std::string t;
        for (char c : x)
            if (c != ' ') t += c == ',' ? '.' : c;
        long double v = TextToNumber(t);
        return FError ? std::string() : NumberToText(v);
    }
    default:  // 198, "logic("
        return TextToInteger(x) >= 1 ? "1" : "0";
    }
}
