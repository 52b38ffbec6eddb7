// Evaluation of a compiled tree: every node yields a text. After the first
// error nothing more is computed and every node yields the empty text.
#include "Service/Formula/Calc.h"

#include "Service/Formula/CalcFault.h"
#include "Service/Formula/CalcFunctionTable.h"
#include "Service/Formula/CalcMessages.h"
#include "Service/Formula/CalcNode.h"

using namespace calc;

std::string TCalcul::Evaluate(TCalcNode* node) {
    if (FError) return {};
    TCalcDepthGuard guard;
    if (!node) {
        SetError(msgUnbalanced);  // the compile found unbalanced parentheses
        return {};
    }
    if (uint8_t kind = CalcFixedKind(node->Op); kind != kindUnknown) node->Kind = kind;
    switch (node->Op) {
    case tkNumber:
    case tkString:
        return node->Text;
    case tkIdentifier:
        return EvaluateVariable(node);
    case tkPlus: case tkMinus: case tkMultiply: case tkDivide: case opNegate: case opPower:
        return EvaluateArithmetic(node);
    case opDiv: case opMod:
        return EvaluateIntegerDivision(node);
    case opEqual: case opNotEqual: case opLess: case opLessEqual: case opGreater: case opGreaterEqual:
        return EvaluateComparison(node);
    case opConcat: case opAnd: case opOr: case opLike: case opWildcard: case opSemicolon:
        return EvaluateLogic(node);
    case opComma:
        return EvaluateArgument(node);
    default:
        if (IsCalcFunction(node->Op)) return EvaluateFunction(node);
        SetError(msgInternalOpCode + std::to_string(node->Op));
        return {};
    }
}

// A function of one argument: the argument is evaluated, then the function
// of its family applied. A "," inside the argument belongs to no argument
// list.
std::string TCalcul::EvaluateFunction(TCalcNode* node) {
    int32_t op = node->Op;
    if (IsCalcMultiArgFunction(op)) return EvaluateMultiArgFunction(node);
    size_t outerFrame = ArgFrame;
    ArgFrame = NoArgFrame;
    std::string x = Evaluate(node->Left);
    ArgFrame = outerFrame;
    if (FError) return {};
    switch (op) {
    case 29: case 30: case 42:  // existvar, freevar, eval
        return VariableFunction(op, x, node);
    case 32:                    // lastday
    case 48: case 49: case 50: case 51: case 52: case 53: case 54:  // weekday ... sec
    case 55: case 56: case 57: case 58:  // strtostamp, stamptodatestr, stamptotimestr, stamptostr
        return DateFunction(op, x);
    case 35: case 38: case 39: case 41:  // length, trimleft, trimright, trim
    case 43: case 44: case 45: case 46:  // char, ascii, upper, lower
    case 196: case 197: case 198:        // string, numeric, logic
        return TextFunction(op, x);
    default:  // cos ... heaviside, frac, trunc, not
        return MathFunction(op, x);
    }
}
