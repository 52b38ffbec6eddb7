#pragma once
// One node of a compiled formula, and the token and operation codes that
// the lexer, the parser and the evaluator share.
#include <cstdint>
#include <string>

struct TCalcNode {
    int32_t Id = 0;             // serial number since the last compile
    int32_t Op = 0;             // token or operation code (below)
    std::string Text;           // number as written, string value, name, "sin(" ...
    TCalcNode* Left = nullptr;  // left operand, function argument, negated term
    TCalcNode* Right = nullptr; // right operand of a two-operand operator
    uint8_t Kind = 0;           // 0 not yet known, 1 number, 2 text
};

namespace calc {

enum : int32_t {
    tkEnd = 0,
    tkOpen = 1,
    tkClose = 2,
    tkPlus = 3,
    tkMinus = 4,
    tkMultiply = 5,
    tkDivide = 6,
    tkNumber = 7,
    tkString = 8,
    tkIdentifier = 9,
    opNegate = 10,
    opPower = 31,
    opDiv = 200,
    opMod = 201,
    opConcat = 202,
    opAnd = 210,
    opOr = 211,
    opEqual = 220,
    opLess = 221,
    opLessEqual = 222,
    opGreater = 223,
    opGreaterEqual = 224,
    opNotEqual = 225,
    opLike = 230,
    opWildcard = 231,
    opComma = 250,
    opSemicolon = 251,
};

constexpr uint8_t kindUnknown = 0;
constexpr uint8_t kindNumber = 1;
constexpr uint8_t kindText = 2;

// Tokens that join two factors of a term.
inline bool IsTermOperator(int32_t token) {
    return token == tkMultiply || token == tkDivide || (token >= 200 && token <= 255);
}

}  // namespace calc
