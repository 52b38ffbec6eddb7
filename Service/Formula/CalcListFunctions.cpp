// Functions of several text arguments: copy, copyto, pos, delete, replace,
// iff, insert, numbase, basenum. Positions count characters from 1.
#include "Service/Formula/Calc.h"

#include "Service/Formula/CalcBaseText.h"
#include "Service/Formula/CalcFault.h"
#include "Service/Formula/CalcText.h"

#include <algorithm>

namespace {

// Characters from..to (1-based, inclusive) of s, clipped to s.
std::string CharRange(const std::string& s, int64_t from, int64_t to) {
    from = std::max<int64_t>(from, 1);
    to = std::min<int64_t>(to, static_cast<int64_t>(s.size()));
    if (from > to) return {};
    return s.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1));
}

}  // namespace

std::string TCalcul::ListFunction(int32_t op, const std::vector<std::string>& args) {
    const std::string& text = args[0];
    const int64_t length = static_cast<int64_t>(text.size());
    // An optional integer argument, with its default when it is missing.
    auto integerArg = [&](size_t i, int64_t fallback) -> int64_t {
        return i < args.size() ? TextToInteger(args[i]) : fallback;
    };
    std::string value;
    switch (op) {
    case 60: {  // copy(text, start[, count])
        int64_t start = integerArg(1, 0), count = integerArg(2, length);
        if (start <= length && count > 0) value = CharRange(text, std::max<int64_t>(start, 1), std::max<int64_t>(start, 1) + count - 1);
        break;
    }
    case 61: {  // copyto(text, from[, to])
        int64_t from = integerArg(1, 0), to = integerArg(2, length);
        if (from <= length && to >= from) value = CharRange(text, from, to);
        break;
    }
    case 62: {  // pos(part, text)
        if (text.empty()) RaiseCalcFault("empty pattern");
        size_t at = args[1].find(text);
        value = std::to_string(at == std::string::npos ? 0 : at + 1);
        break;
    }
    case 63: {  // delete(text, start[, count])
        int64_t start = integerArg(1, 0), count = integerArg(2, length);
        value = text;
        if (start >= 1 && start <= length && count > 0)
            value.erase(static_cast<size_t>(start - 1), static_cast<size_t>(std::min(count, length)));
        break;
    }
    case 64:
        value = ReplaceFunction(args);
        break;
    case 69:  // iff(condition, a, b)
        value = TextToInteger(args[0]) == 1 ? args[1] : args[2];
        break;
    case 70: {  // insert(text, part, position)
        const std::string& part = args[1];
        int64_t at = std::clamp<int64_t>(TextToInteger(args[2]), 1, length + 1);
        CheckCalcTextLength(text.size() + part.size());
        value = text.empty() ? part : std::string(text).insert(static_cast<size_t>(at - 1), part);
        break;
    }
    case 71: {  // numbase(number, base)
        int32_t number = TextToInteger(args[0]);
        int base = std::clamp(TextToInteger(args[1]), 2, 16);
        if (number < 0) RaiseCalcFault("negative number for numbase");
        value = IntToBaseText(number, base);
        break;
    }
    default: {  // basenum(digits, base): empty for 0, a negative or an invalid value
        int base = std::clamp(TextToInteger(args[1]), 2, 16);
        int32_t number = BaseTextToInt(text, base);
        if (number > 0) value = std::to_string(number);
        break;
    }
    }
    return value;
}

// replace(text, old, new[, all[, ignorecase]]), "all" and "ignorecase"
// defaulting to 1.
std::string TCalcul::ReplaceFunction(const std::vector<std::string>& args) {
    const std::string& text = args[0];
    const std::string& from = args[1];
    const std::string& to = args[2];
    bool all = args.size() < 4 || TextToInteger(args[3]) == 1;
    bool ignoreCase = args.size() < 5 || TextToInteger(args[4]) == 1;
    if (from.empty()) RaiseCalcFault("empty pattern");
    // Found in the folded text, replaced in the original: folding keeps
    // every character in its place.
    const std::string haystack = ignoreCase ? CalcLower(text) : text;
    const std::string needle = ignoreCase ? CalcLower(from) : from;
    std::string out;
    size_t i = 0;
    for (size_t hit = haystack.find(needle); hit != std::string::npos; hit = haystack.find(needle, i)) {
        out.append(text, i, hit - i).append(to);
        CheckCalcTextLength(out.size());
        i = hit + needle.size();
        if (!all) break;
    }
    return out.append(text, i, std::string::npos);
}
