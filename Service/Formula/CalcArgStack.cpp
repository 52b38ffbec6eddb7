// Functions of several arguments. The argument list is one expression joined
// by ","; while it is evaluated, the stack holds the function's arguments
// from ArgFrame on, the last one lowest, then the function's code and the
// sentinel "[!!!]" on top. Each "," puts its right operand at the bottom of
// the call's part of the stack and yields its left one, so that evaluating
// from left to right leaves the arguments in their order, the first on top.
#include "Service/Formula/Calc.h"

#include "Service/Formula/CalcFunctionTable.h"
#include "Service/Formula/CalcMessages.h"
#include "Service/Formula/CalcNode.h"
#include "Service/Formula/CalcText.h"

#include <algorithm>
#include <charconv>

using namespace calc;

namespace {

const char* const kSentinel = "[!!!]";

struct TArgLimits {
    int32_t Code;
    size_t Minimum;
};

// Fewest arguments of the functions that take them as texts.
constexpr TArgLimits kMinimumArgs[] = {
    {60, 2}, {61, 2}, {62, 2}, {63, 2}, {64, 3}, {69, 3}, {70, 3}, {71, 2}, {72, 2},
};

size_t MinimumArgs(int32_t code) {
    for (const TArgLimits& l : kMinimumArgs)
        if (l.Code == code) return l.Minimum;
    return 1;
}

bool IsNumberListFunction(int32_t code) { return code >= 65 && code <= 68; }

// The code stored under the sentinel, or 0 when the stack top is not a call.
int32_t CodeOnTop(const std::vector<std::string>& stack) {
    if (stack.size() < 2 || stack.back() != kSentinel) return 0;
    const std::string& text = stack[stack.size() - 2];
    int32_t code = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), code);
    return r.ec == std::errc() && r.ptr == text.data() + text.size() ? code : 0;
}

}  // namespace

std::string TCalcul::EvaluateArgument(TCalcNode* node) {
    // A "," outside an argument list, as in "(1,2)" or "sin(1,2)".
    if (ArgFrame == NoArgFrame) {
        SetError("");
        return {};
    }
    size_t frame = ArgFrame;
    std::string left = Evaluate(node->Left);
    std::string right = Evaluate(node->Right);
    if (FError) return {};
    ArgStack.insert(ArgStack.begin() + static_cast<std::ptrdiff_t>(frame), right);
    return left;
}

std::string TCalcul::EvaluateMultiArgFunction(TCalcNode* node) {
    int32_t op = node->Op;
    size_t frame = ArgStack.size();
    ArgStack.push_back(std::to_string(op));
    ArgStack.push_back(kSentinel);
    size_t outerFrame = ArgFrame;
    ArgFrame = frame;
    std::string first = Evaluate(node->Left);
    ArgFrame = outerFrame;
    std::string value;
    if (!FError) {
        ArgStack.insert(ArgStack.end() - 2, first);
        if (!IsCalcMultiArgFunction(CodeOnTop(ArgStack))) SetError(msgFunctionWithParams);
    }
    if (!FError) {
        ArgStack.resize(ArgStack.size() - 2);
        if (IsNumberListFunction(op)) {
            value = NumberListFunction(op, frame);
        } else {
            // Up to five arguments, the first from the top.
            std::vector<std::string> args;
            while (args.size() < 5 && ArgStack.size() > frame) {
                args.push_back(CalcTrim(ArgStack.back()));
                ArgStack.pop_back();
            }
            if (args.size() < MinimumArgs(op))
                SetError(msgNotEnoughParams);
            else
                value = ListFunction(op, args);
        }
    }
    // Surplus arguments belong to this call alone: an enclosing call must
    // not take them for its own.
    ArgStack.resize(std::min(ArgStack.size(), frame));
    return FError ? std::string() : value;
}

// "maxval(", "minval(", "sumval(", "avgval(": every argument a number, held
// in double precision.
std::string TCalcul::NumberListFunction(int32_t op, size_t frame) {
    std::vector<double> values;
    while (ArgStack.size() > frame && !FError) {
        values.push_back(static_cast<double>(TextToNumber(CalcTrim(ArgStack.back()))));
        ArgStack.pop_back();
    }
    if (FError) return {};
    if (values.empty()) {
        SetError(msgNoNumberParams);
        return {};
    }
    double sum = 0;
    for (double v : values) sum += v;
    switch (op) {
    case 65: return NumberToText(*std::max_element(values.begin(), values.end()));
    case 66: return NumberToText(*std::min_element(values.begin(), values.end()));
    case 67: return NumberToText(sum);
    default: return NumberToText(sum / static_cast<double>(values.size()));
    }
}
