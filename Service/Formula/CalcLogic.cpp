// Text, truth and comparison operators, and the ";" sequence.
#include "Service/Formula/Calc.h"

#include "Service/Formula/CalcFault.h"
#include "Service/Formula/CalcNode.h"
#include "Service/Formula/CalcText.h"
#include "Service/Formula/CalcWildcard.h"
#include "platform/Cp1251.h"

#include <cstring>

using namespace calc;

namespace {

// The locale's collation, on the texts as the user sees them.
int CompareTexts(const std::string& a, const std::string& b) {
    return std::strcoll(Cp1251ToUtf8(a).c_str(), Cp1251ToUtf8(b).c_str());
}

// "like" patterns: "%" any run, "_" one character.
std::string LikeToMask(std::string pattern) {
    for (char& c : pattern) {
        if (c == '%') c = '*';
        if (c == '_') c = '?';
    }
    return pattern;
}

const char* Truth(bool value) { return value ? "1" : "0"; }

}  // namespace

std::string TCalcul::EvaluateLogic(TCalcNode* node) {
    std::string left = Evaluate(node->Left);
    if (FError) return {};
    // "and" and "or" leave the right operand alone once the left decides.
    if (node->Op == opAnd && TextToNumber(left) < 1) return "0";
    if (node->Op == opOr && TextToNumber(left) >= 1) return FError ? "" : "1";
    std::string right = Evaluate(node->Right);
    if (FError) return {};
    switch (node->Op) {
    case opAnd: return Truth(TextToNumber(right) >= 1);
    case opOr: return Truth(TextToNumber(right) >= 1);
    case opConcat:
        CheckCalcTextLength(left.size() + right.size());
        return left + right;
    case opLike: return Truth(CalcMatchesMask(left, LikeToMask(right)));
    case opWildcard: return Truth(CalcMatchesMask(left, right));
    default: return right;  // ";"
    }
}

// "=" and "<>" compare the texts exactly. The others compare numbers when
// both operands are numbers, otherwise the texts.
std::string TCalcul::EvaluateComparison(TCalcNode* node) {
    std::string left = Evaluate(node->Left);
    std::string right = Evaluate(node->Right);
    if (FError) return {};
    if (node->Op == opEqual) return Truth(left == right);
    if (node->Op == opNotEqual) return Truth(left != right);
    long double a = 0, b = 0;
    int order = 0;
    if (TryTextToNumber(left, a) && TryTextToNumber(right, b)) {
        double x = static_cast<double>(a), y = static_cast<double>(b);
        order = x < y ? -1 : x > y ? 1 : 0;
    } else {
        order = CompareTexts(left, right);
    }
    switch (node->Op) {
    case opLess: return Truth(order < 0);
    case opLessEqual: return Truth(order <= 0);
    case opGreater: return Truth(order > 0);
    default: return Truth(order >= 0);
    }
}
