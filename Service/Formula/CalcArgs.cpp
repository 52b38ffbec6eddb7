#include "Service/Formula/CalcArgs.h"

#include <vector>

namespace {

// Which parentheses hold an argument list (a "," at their own level), marked
// at both ends. Quoted text is skipped. Iterative, so that deep nesting
// costs no stack.
struct TParenMap {
    std::vector<bool> listOpen;   // at a "(": its content is an argument list
    std::vector<bool> listClose;  // at a ")": it closes such a list
};

TParenMap MapParentheses(const std::string& text) {
    TParenMap map{std::vector<bool>(text.size()), std::vector<bool>(text.size())};
    std::vector<size_t> open;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') quoted = !quoted;
        if (quoted || c == '"') continue;
        if (c == '(') {
            open.push_back(i);
        } else if (c == ')' && !open.empty()) {
            map.listClose[i] = map.listOpen[open.back()];
            open.pop_back();
        } else if (c == ',' && !open.empty()) {
            map.listOpen[open.back()] = true;
        }
    }
    return map;
}

}  // namespace

std::string PrepareCalcArgs(const std::string& text) {
    if (text.find(',') == std::string::npos) return text;
    TParenMap map = MapParentheses(text);
    std::string out;
    out.reserve(text.size() * 2);
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') quoted = !quoted;
        if (quoted || c == '"') {
            out += c;
        } else if (c == '(' && map.listOpen[i]) {
            out += "((";
        } else if (c == ')' && map.listClose[i]) {
            out += "))";
        } else if (c == ',') {
            out += "),(";
        } else {
            out += c;
        }
    }
    return out;
}
