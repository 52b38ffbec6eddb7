/*
 * Trims, folds case, compares and quotes Windows-1251 text. Letter case goes through the platform
 * Cp1251 routines. Trimming treats every byte up to and including the blank as space.
 */
#include "Service/Formula/CalcText.h"

#include "platform/Cp1251.h"

namespace {
// The unsigned cast keeps bytes 128 to 255, the Cyrillic letters among them, from counting as
// control characters.
bool IsSpaceOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }
}  // namespace

std::string CalcTrimLeft(std::string_view s) {
    size_t b = 0;
    while (b < s.size() && IsSpaceOrControl(s[b])) ++b;
    return std::string(s.substr(b));
}

std::string CalcTrimRight(std::string_view s) {
    size_t e = s.size();
    while (e > 0 && IsSpaceOrControl(s[e - 1])) --e;
    return std::string(s.substr(0, e));
}

std::string CalcTrim(std::string_view s) { return CalcTrimLeft(CalcTrimRight(s)); }

std::string CalcLower(std::string_view s) { return Cp1251LowerString(s); }
std::string CalcUpper(std::string_view s) { return Cp1251UpperString(s); }

bool CalcSameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Cp1251Lower(a[i]) != Cp1251Lower(b[i])) return false;
    return true;
}

std::string CalcReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
    // An empty `from` returns s unchanged, because find would hit at every position without moving
    // forward.
    if (from.empty()) return std::string(s);
    std::string out;
    size_t i = 0;
    // The search resumes past each hit, so inserted text is never searched again: "aaa" with "aa"
    // has one hit.
    for (size_t hit = s.find(from); hit != std::string_view::npos; hit = s.find(from, i)) {
        out.append(s.substr(i, hit - i)).append(to);
        i = hit + from.size();
    }
    out.append(s.substr(i));
    return out;
}

bool CalcIsQuoted(std::string_view s) {
    size_t b = s.find_first_not_of(' ');
    size_t e = s.find_last_not_of(' ');
    // The e > b test needs two characters, so a single `"` is not quoted. Only blanks are skipped
    // here, not tabs.
    return b != std::string_view::npos && e > b && s[b] == '"' && s[e] == '"';
}

std::string CalcQuote(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string CalcStripQuotes(std::string_view s) {
    if (!s.empty() && s.front() == '"') s.remove_prefix(1);
    if (!s.empty() && s.back() == '"') s.remove_suffix(1);
    return std::string(s);
}
