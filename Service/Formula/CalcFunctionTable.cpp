/*
 * Maps the formula language's function names and keywords to operation codes, and tells which
 * codes are functions and which result kind each operation fixes. The lexer looks names up through
 * CalcFunctionCode and CalcKeywordCode. The evaluator routes nodes with IsCalcFunction and
 * IsCalcMultiArgFunction, and sets each node's Kind from CalcFixedKind before evaluating it. Both
 * tables are searched linearly in order, so the first entry with a matching name or code wins.
 */
#include "Service/Formula/CalcFunctionTable.h"

#include "Service/Formula/CalcNode.h"

namespace {

struct TCalcFunction {
    std::string_view Name;
    int32_t Code;
    // kindUnknown marks "eval(", whose kind comes from its value, and "delete(", which leaves the
    // kind alone.
    uint8_t Kind;
};

using calc::kindNumber;
using calc::kindText;
using calc::kindUnknown;

// Two names may share a code ("heaviside(" and "h(" are both 28). They must then carry the same
// Kind, because CalcFixedKind returns the Kind of the first entry with that code.
constexpr TCalcFunction kFunctions[] = {
    {"cos(", 11, kindNumber},         {"sin(", 12, kindNumber},
    {"tg(", 13, kindNumber},          {"ctg(", 14, kindNumber},
    {"abs(", 15, kindNumber},         {"sign(", 16, kindNumber},
    {"sqrt(", 17, kindNumber},        {"ln(", 18, kindNumber},
    {"exp(", 19, kindNumber},         {"arcsin(", 20, kindNumber},
    {"arccos(", 21, kindNumber},      {"arctg(", 22, kindNumber},
    {"arcctg(", 23, kindNumber},      {"sh(", 24, kindNumber},
    {"ch(", 25, kindNumber},          {"th(", 26, kindNumber},
    {"cth(", 27, kindNumber},         {"heaviside(", 28, kindNumber},
    {"h(", 28, kindNumber},           {"existvar(", 29, kindNumber},
    {"freevar(", 30, kindNumber},     {"lastday(", 32, kindNumber},
    {"frac(", 33, kindNumber},        {"trunc(", 34, kindNumber},
    {"length(", 35, kindNumber},      {"trimleft(", 38, kindText},
    {"trimright(", 39, kindText},     {"trim(", 41, kindText},
    {"eval(", 42, kindUnknown},       {"char(", 43, kindText},
    {"ascii(", 44, kindNumber},       {"upper(", 45, kindText},
    {"lower(", 46, kindText},         {"not(", 47, kindNumber},
    {"weekday(", 48, kindNumber},     {"month(", 49, kindNumber},
    {"year(", 50, kindNumber},        {"day(", 51, kindNumber},
    {"hour(", 52, kindNumber},        {"minute(", 53, kindNumber},
    {"sec(", 54, kindNumber},         {"strtostamp(", 55, kindNumber},
    {"stamptodatestr(", 56, kindText}, {"stamptotimestr(", 57, kindText},
    {"stamptostr(", 58, kindText},    {"copy(", 60, kindText},
    {"copyto(", 61, kindText},        {"pos(", 62, kindNumber},
    {"delete(", 63, kindUnknown},     {"replace(", 64, kindText},
    {"maxval(", 65, kindNumber},      {"minval(", 66, kindNumber},
    {"sumval(", 67, kindNumber},      {"avgval(", 68, kindNumber},
    {"iff(", 69, kindText},           {"insert(", 70, kindText},
    {"numbase(", 71, kindText},       {"basenum(", 72, kindNumber},
    {"string(", 196, kindText},       {"numeric(", 197, kindNumber},
    {"logic(", 198, kindNumber},
};

struct TCalcKeyword {
    std::string_view Name;
    int32_t Code;
};

constexpr TCalcKeyword kKeywords[] = {
    {"and", calc::opAnd}, {"or", calc::opOr},     {"div", calc::opDiv},
    {"mod", calc::opMod}, {"like", calc::opLike}, {"wildcard", calc::opWildcard},
};

}  // namespace

// Matching is exact and case-sensitive, so callers fold to lower case first: "Sin(" becomes
// "sin(", which gives 12.
int32_t CalcFunctionCode(std::string_view lowerNameWithParen) {
    for (const TCalcFunction& f : kFunctions)
        if (f.Name == lowerNameWithParen) return f.Code;
    return 0;
}

// opPower is excluded from the 11 to 72 span, so it never counts as a function.
bool IsCalcFunction(int32_t code) { return (code >= 11 && code <= 72 && code != calc::opPower) || (code >= 196 && code <= 198); }

// Codes 60 to 72 are "copy(" through "basenum(", whose arguments the evaluator gathers as a list
// instead of evaluating one argument.
bool IsCalcMultiArgFunction(int32_t code) { return code >= 60 && code <= 72; }

int32_t CalcKeywordCode(std::string_view lowerName) {
    for (const TCalcKeyword& k : kKeywords)
        if (k.Name == lowerName) return k.Code;
    return 0;
}

// Operators are settled before the table is searched. opConcat gives kindText and tkPlus gives
// kindNumber. A code found in neither place, such as tkNumber, opLike or opComma, gives
// kindUnknown, and Evaluate then keeps the node's existing Kind.
uint8_t CalcFixedKind(int32_t code) {
    using namespace calc;
    switch (code) {
    case tkPlus: case tkMinus: case tkMultiply: case tkDivide: case opNegate: case opPower:
    case opDiv: case opMod: case opAnd: case opOr:
    case opEqual: case opLess: case opLessEqual: case opGreater: case opGreaterEqual: case opNotEqual:
        return kindNumber;
    case opConcat:
        return kindText;
    default:
        break;
    }
    for (const TCalcFunction& f : kFunctions)
        if (f.Code == code) return f.Kind;
    return kindUnknown;
}
