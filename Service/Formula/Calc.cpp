#include "Service/Formula/Calc.h"

#include "Service/Formula/CalcArgs.h"
#include "Service/Formula/CalcFault.h"
#include "Service/Formula/CalcMessages.h"
#include "Service/Formula/CalcNode.h"
#include "Service/Formula/CalcText.h"
#include "platform/Cp1251.h"

namespace {

// A nested evaluator takes several stack frames and a copy of the variables.
constexpr int kNestedCalculationWeight = 8;

// Trailing blanks and ";" are no part of a formula.
void TrimFormulaEnd(std::string& formula) {
    while (!formula.empty() && (formula.back() == ' ' || formula.back() == ';')) formula.pop_back();
}

}  // namespace

TCalcul::TCalcul() = default;
TCalcul::~TCalcul() = default;

bool TCalcul::Error() const { return FError; }
const std::string& TCalcul::ErrorText() const { return FErrorText; }

void TCalcul::Calculate(std::string& result) {
    result.clear();
    try {
        TrimFormulaEnd(Formula);
        std::string raw;
        CalculateRaw(Utf8ToCp1251(Formula), raw);
        result = Cp1251ToUtf8(raw);
        FErrorText = Cp1251ToUtf8(FErrorText);
    } catch (...) {
        // Only a lack of memory gets here; the caller is promised no exception.
        result.clear();
        FError = true;
        FErrorText = calc::msgInvalidFormule;
    }
}

void TCalcul::CalculateRaw(std::string formula, std::string& result) {
    using namespace calc;
    result.clear();
    ArgStack.clear();
    ArgFrame = NoArgFrame;
    ResultKind = formula.find('"') != std::string::npos ? kindText : kindNumber;
    TrimFormulaEnd(formula);
    try {
        Compile(PrepareCalcArgs(formula));
        std::string value = Evaluate(Root);
        if (FError) return;
        if (Root) ResultKind = Root->Kind;
        result = (ResultKind == kindText && !CalcIsQuoted(value)) ? CalcQuote(value) : value;
    } catch (const ECalcTooDeep&) {
        result.clear();
        if (NestLevel > 0) throw;  // the caller's evaluator reports it
        SetError(msgTooDeep);
    } catch (const std::exception&) {
        // Arithmetic faults (ECalcFault) and anything else a step raised.
        result.clear();
        SetError("");
    }
}

void TCalcul::SetError(const std::string& msg) {
    if (FError) return;
    FErrorText = msg.empty() ? calc::msgInvalidFormule : msg;
    FError = true;
}

std::string TCalcul::CalculateNested(const std::string& text, uint8_t& kind) {
    TCalcDepthGuard guard(kNestedCalculationWeight);
    TCalcul nested;
    nested.NestLevel = NestLevel + 1;
    nested.FVariables = FVariables;
    std::string value;
    nested.CalculateRaw(text, value);
    kind = nested.ResultKind;
    return value;  // empty when it failed
}

void TCalcul::SetVariablesText(const std::string& text) {
    FVariables.clear();
    std::string cp = Utf8ToCp1251(text);
    // Lines end at CR, LF or CR LF; a final line break adds no empty line.
    size_t start = 0;
    while (start < cp.size()) {
        size_t end = cp.find_first_of("\r\n", start);
        if (end == std::string::npos) end = cp.size();
        FVariables.push_back(cp.substr(start, end - start));
        if (end + 1 < cp.size() && cp[end] == '\r' && cp[end + 1] == '\n') ++end;
        start = end + 1;
    }
}

std::vector<std::string> TCalcul::Variables() const {
    std::vector<std::string> lines;
    for (const std::string& line : FVariables) lines.push_back(Cp1251ToUtf8(line));
    return lines;
}
