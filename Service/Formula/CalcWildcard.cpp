/*
 * Compiles a mask into items (literal, any character, any run, set), with every letter folded by
 * Cp1251Lower. It then matches the text, keeping only the most recent "*" as a point to go back
 * to. A set is a 256-bit table of folded bytes, so membership is one lookup.
 */
#include "Service/Formula/CalcWildcard.h"

#include "Service/Formula/CalcFault.h"
#include "platform/Cp1251.h"

#include <bitset>
#include <vector>

namespace {

struct TMaskItem {
    enum Kind { Literal, AnyChar, AnyRun, Set } kind = Literal;
    char ch = 0;
    std::bitset<256> set;  // for Set: the accepted lower-case bytes
};

unsigned char Folded(char c) { return static_cast<unsigned char>(Cp1251Lower(c)); }

// Reads "[...]" starting after the "["; returns the position after "]".
size_t ReadSet(std::string_view mask, size_t i, TMaskItem& item) {
    item.kind = TMaskItem::Set;
    bool negate = i < mask.size() && mask[i] == '!';
    if (negate) ++i;
    bool any = false;
    while (i < mask.size() && mask[i] != ']') {
        unsigned char from = Folded(mask[i]);
        unsigned char to = from;
        if (i + 1 < mask.size() && mask[i + 1] == '-') {
            // A range with no end, as in "[a-" or "[a-]", is a fault.
            if (i + 2 >= mask.size() || mask[i + 2] == ']') RaiseCalcFault("malformed mask");
            to = Folded(mask[i + 2]);
            i += 2;
        }
        // "[A-C]" folds to a..c and sets three bits.
        for (unsigned c = from; c <= to; ++c) item.set.set(c);
        any = true;
        ++i;
    }
    // "[]" (no members) and "[abc" (no closing bracket) both raise here.
    if (i >= mask.size() || !any) RaiseCalcFault("malformed mask");
    // Negation flips the table after all members are in, so "[!a]" accepts every folded byte
    // except a.
    if (negate) item.set.flip();
    return i + 1;
}

std::vector<TMaskItem> CompileMask(std::string_view mask) {
    std::vector<TMaskItem> items;
    for (size_t i = 0; i < mask.size();) {
        TMaskItem item;
        char c = mask[i];
        if (c == '[') {
            i = ReadSet(mask, i + 1, item);
        } else {
            // A literal keeps its folded byte so that MatchesOne can compare it directly.
            item.kind = c == '*' ? TMaskItem::AnyRun : c == '?' ? TMaskItem::AnyChar : TMaskItem::Literal;
            item.ch = static_cast<char>(Folded(c));
            ++i;
        }
        items.push_back(item);
    }
    return items;
}

bool MatchesOne(const TMaskItem& item, char c) {
    switch (item.kind) {
    case TMaskItem::AnyChar: return true;
    case TMaskItem::Set: return item.set.test(Folded(c));
    default: return static_cast<char>(Folded(c)) == item.ch;
    }
}

}  // namespace

bool CalcMatchesMask(std::string_view text, std::string_view mask) {
    std::vector<TMaskItem> items = CompileMask(mask);
    // Greedy matching that returns to the last "*" on a mismatch: linear in
    // the text for each "*", never exponential.
    size_t t = 0, m = 0;
    size_t starItem = std::string_view::npos, starText = 0;
    while (t < text.size()) {
        // A "*" is first tried as matching nothing; its item and text position are remembered.
        if (m < items.size() && items[m].kind == TMaskItem::AnyRun) {
            starItem = m++;
            starText = t;
        } else if (m < items.size() && MatchesOne(items[m], text[t])) {
            ++m;
            ++t;
        } else if (starItem != std::string_view::npos) {
            m = starItem + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    while (m < items.size() && items[m].kind == TMaskItem::AnyRun) ++m;
    return m == items.size();
}
