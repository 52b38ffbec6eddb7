// The parser. Precedence, from tightest: "^" with its one-token operand; the
// term operators ("*", "/", "div", "mod", "|", "and", "or", comparisons,
// "like", "wildcard", "," and ";"), all on one level from left to right; the
// sign of a term; "+" and "-" from left to right.
#include "Service/Formula/Calc.h"

#include "Service/Formula/CalcFault.h"
#include "Service/Formula/CalcFunctionTable.h"
#include "Service/Formula/CalcMessages.h"
#include "Service/Formula/CalcNode.h"

using namespace calc;

namespace {
bool IsLeafToken(int32_t token) { return token == tkNumber || token == tkString || token == tkIdentifier; }
}  // namespace

// term { ("+" | "-") term }, up to the end or a ")".
TCalcNode* TCalcul::ParseExpression(const std::string& text) {
    TCalcNode* node = ParseTerm(text);
    while (node) {
        if (Token == tkPlus || Token == tkMinus) {
            int32_t op = Token;
            std::string opText = TokenText;
            TCalcNode* right = ParseTerm(text);
            if (!right) return nullptr;
            node = NewNode(op, opText, node, right);
        } else if (Token == tkEnd) {
            return node;
        } else if (Token == tkClose) {
            --Depth;
            return node;
        } else {
            SetError(msgInvalidExpression);
            return nullptr;
        }
    }
    return nullptr;
}

// [sign] factor { term-operator factor }; the sign negates the whole term.
TCalcNode* TCalcul::ParseTerm(const std::string& text) {
    NextToken(text);
    bool negate = false;
    if (PrevPrevToken == tkEnd || PrevPrevToken == tkOpen || PrevPrevToken == tkPlus || PrevPrevToken == tkMinus) {
        if (Token == tkMinus) {
            negate = true;
            NextToken(text);
        }
        if (Token == tkPlus) NextToken(text);
    }
    TCalcNode* node = ParseFactor(text);
    while (node && IsTermOperator(Token)) {
        int32_t op = Token;
        std::string opText = TokenText;
        NextToken(text);
        TCalcNode* right = ParseFactor(text);
        if (!right) return nullptr;
        node = NewNode(op, opText, node, right);
    }
    if (node && negate) node = NewNode(opNegate, "-", node);
    return node;
}

// "(" expression ")", a leaf, or a function with its argument expression;
// then any "^" operands.
TCalcNode* TCalcul::ParseFactor(const std::string& text) {
    TCalcDepthGuard guard;
    TCalcNode* node = nullptr;
    if (Token == tkOpen) {
        ++Depth;
        node = ParseExpression(text);
        if (!node) return nullptr;
        NextToken(text);
    } else if (IsLeafToken(Token)) {
        node = NewNode(Token, TokenText);
        NextToken(text);
    } else if (IsCalcFunction(Token)) {
        int32_t op = Token;
        std::string name = TokenText;
        NextToken(text);
        if (Token != tkOpen) {
            SetError("");
            return nullptr;
        }
        ++Depth;
        TCalcNode* argument = ParseExpression(text);
        if (!argument) return nullptr;
        node = NewNode(op, name, argument);
        NextToken(text);
    } else {
        SetError(msgOperand);
        return nullptr;
    }
    return ParsePowers(text, node);
}

// Every "^" takes one number, string or name, optionally in one pair of
// parentheses, and applies to what stands before it: 2^3^2 is (2^3)^2.
TCalcNode* TCalcul::ParsePowers(const std::string& text, TCalcNode* base) {
    TCalcNode* node = base;
    while (Token == opPower) {
        NextToken(text);
        bool parenthesised = Token == tkOpen;
        if (parenthesised) NextToken(text);
        if (!IsLeafToken(Token)) {
            SetError(msgInvalidValues);
            return nullptr;
        }
        TCalcNode* exponent = NewNode(Token, TokenText);
        if (parenthesised) {
            NextToken(text);
            if (Token != tkClose) {
                SetError("");
                return nullptr;
            }
        }
        NextToken(text);
        node = NewNode(opPower, "^", node, exponent);
    }
    return node;
}
