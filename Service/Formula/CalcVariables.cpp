// Variables: lines "name=value" (a quoted value is text), definitions made
// by the formula ("@@name=[text]", calculated when first used), the clock
// variables, and the functions existvar, freevar and eval.
#include "Service/Formula/Calc.h"

#include "Service/Formula/CalcClock.h"
#include "Service/Formula/CalcDateText.h"
#include "Service/Formula/CalcMessages.h"
#include "Service/Formula/CalcNode.h"
#include "Service/Formula/CalcText.h"

#include <cmath>

using namespace calc;

namespace {

constexpr size_t kMaxValueLength = 65000;

std::string_view LineName(std::string_view line) { return line.substr(0, line.find('=')); }

// Text between "[" and "]", trimmed, where the brackets stand.
std::string Unbracketed(std::string text) {
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') return CalcTrim(std::string_view(text).substr(1, text.size() - 2));
    return text;
}

bool IsNameStart(char c) { return c == '\'' || (c >= 'A' && c <= 'z'); }

}  // namespace

long TCalcul::FindVariable(const std::string& name) const {
    for (size_t i = 0; i < FVariables.size(); ++i)
        if (CalcSameText(LineName(FVariables[i]), name)) return static_cast<long>(i);
    return -1;
}

void TCalcul::WriteVariable(const std::string& name, const std::string& value) {
    std::string line = name + "=" + value;
    long i = FindVariable(name);
    if (i >= 0)
        FVariables[static_cast<size_t>(i)] = line;
    else
        FVariables.push_back(line);
}

void TCalcul::WriteClockVariables() {
    long double now = CalcNow();
    WriteVariable("date", CalcQuote(CalcDateToText(now)));
    WriteVariable("now", CalcQuote(CalcDateTimeToText(now)));
    WriteVariable("time", CalcQuote(CalcTimeToText(now - std::trunc(now))));
}

std::string TCalcul::EvaluateVariable(TCalcNode* node) {
    const std::string& name = node->Text;
    if (name.rfind("@@", 0) != 0 && (name.empty() || !IsNameStart(name[0]))) {
        SetError(msgUnknownVariable + name + msgInvalidCharInName);
        return {};
    }
    long i = FindVariable(name);
    if (i < 0) {
        SetError(msgUnknownVariable + name);
        return {};
    }
    const std::string& line = FVariables[static_cast<size_t>(i)];
    if (line.rfind("@@", 0) == 0) return EvaluateDefinition(static_cast<size_t>(i), node->Kind);
    size_t eq = line.find('=');
    std::string value = eq == std::string::npos ? std::string() : CalcTrimLeft(std::string_view(line).substr(eq + 1, kMaxValueLength));
    if (!value.empty() && value.front() == '"') {
        node->Kind = kindText;
        return CalcStripQuotes(value);
    }
    node->Kind = kindNumber;
    return value;
}

// Calculates the definition on line `line` by a separate evaluator and puts
// its value in place of the definition as an ordinary variable.
std::string TCalcul::EvaluateDefinition(size_t line, uint8_t& kind) {
    std::string definition = FVariables[line];
    size_t eq = definition.find('=');
    std::string name = definition.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
    std::string text = eq == std::string::npos ? std::string() : definition.substr(eq + 1, kMaxValueLength);
    std::string value = CalculateNested(Unbracketed(text), kind);
    FVariables.erase(FVariables.begin() + static_cast<std::ptrdiff_t>(line));
    WriteVariable(name, value);
    return value;
}

std::string TCalcul::VariableFunction(int32_t op, const std::string& x, TCalcNode* node) {
    long i = FindVariable(x);
    switch (op) {
    case 29: return i >= 0 ? "1" : "0";
    case 30:
        if (i < 0) return "0";
        FVariables.erase(FVariables.begin() + i);
        return "1";
    default:  // 42, "eval(": calculated like a definition, the variables left alone
        return CalculateNested(Unbracketed(CalcTrim(x)), node->Kind);
    }
}
