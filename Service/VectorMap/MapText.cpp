/*
 * Splits and joins texts at "|" and trims blanks; splitting and then joining gives back the same
 * text.
 */
#include "Service/VectorMap/MapText.h"

std::vector<std::string> SplitAtBars(const std::string& text) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t bar = text.find('|', start);
        if (bar == std::string::npos) break;
        pieces.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    // The rest after the last bar is always kept, so a trailing bar yields an empty last piece.
    pieces.push_back(text.substr(start));
    return pieces;
}

std::string JoinWithBars(const std::vector<std::string>& pieces) {
    std::string out;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) out += '|';
        out += pieces[i];
    }
    return out;
}

std::string TrimBlanks(const std::string& s) {
    // Blanks and control characters, as the platform's Trim takes them.
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    // An all-blank text leaves b equal to e, giving an empty result.
    return s.substr(b, e - b);
}
