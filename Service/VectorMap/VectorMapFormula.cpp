// Formula parameters and label values: TVectorMap::EvalFormula and
// TVectorMap::FormatValue.
//
// A formula parameter's name is "=" followed by flat arithmetic over the
// values of other parameters, referred to as P[n] (n counts from -10, the
// first built-in parameter): "=P[1]*2". The values are substituted and the
// result is computed by TCalcul.
#include "Service/Formula/Calc.h"
#include "Service/VectorMap/FormatFloat.h"
#include "Service/VectorMap/MapText.h"
#include "Service/VectorMap/VectorMap.h"
#include "Service/VectorMap/VectorMapMessages.h"
#include "core/Helpers.h"
#include "core/MessageTable.h"
#include "platform/Locale.h"

#include <algorithm>
#include <charconv>

namespace {

// Parameter evaluations of one object may nest this deep; deeper means a
// formula that refers to itself, directly or through others.
constexpr int32_t kMaxFormulaDepth = 100;

// The only characters a formula may hold when it reaches the evaluator.
constexpr std::string_view kFormulaChars = "0123456789*+-./()";

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

// A number as the evaluator reads it whatever its sign or size: plain
// digits with "." (never an exponent), in parentheses so that a negative
// value may follow an operator ("3*(-5)").
std::string PlainOperand(double v) {
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return "(" + std::string(buf, res.ptr) + ")";
}

}  // namespace

// Replaces each reference P[n] of `formula`, first to last, by the value of
// parameter n for `obj`. Returns the text with the values as they read
// (what the caller shows when no number comes out); `calcText` gets the same
// text with numeric values as plain operands. `numeric` turns false at a
// value that is no number; `complete` is false when a reference is
// malformed or refers to no parameter.
std::string TVectorMap::SubstituteReferences(TMapObject& obj, const std::string& formula, std::string& calcText,
                                             bool& numeric, bool& complete) {
    std::string shown;
    calcText.clear();
    complete = false;
    size_t pos = 0;
    for (;;) {
        const size_t open = formula.find('[', pos);
        if (open == std::string::npos) break;
        const size_t close = formula.find(']', pos);
        if (close == std::string::npos || close < open) return shown;
        int32_t n = 0;
        if (!TryStrToIntMsg(formula.substr(open + 1, close - open - 1), n, false)) return shown;
        const int64_t index = int64_t{n} - FirstParamID;
        if (index < 0 || index >= ParamCount()) return shown;
        // The reference runs from its "P" through its "]".
        if (open == pos || formula[open - 1] != 'P') return shown;
        TMapParam* param = Param(static_cast<int32_t>(index));
        if (obj.FormulaDepth() > kMaxFormulaDepth) RaiseErrorFmt(MessageText(msgCyclicFormulaFmt), {param->Name});
        const std::string v = obj.GetParamValue(param);
        const std::string before = formula.substr(pos, open - 1 - pos);
        double number = 0;
        const bool isNumber = TryStrToFloat(v, number);
        numeric = numeric && isNumber;
        shown += before + v;
        calcText += before + (isNumber ? PlainOperand(number) : v);
        // Go on after the reference: a value that looks like one is not
        // read again.
        pos = close + 1;
    }
    shown += formula.substr(pos);
    calcText += formula.substr(pos);
    complete = true;
    return shown;
}

void TVectorMap::EvalFormula(TMapObject* obj, const std::string& formula, std::string& value, bool& failed) {
    value.clear();
    failed = true;
    std::string f = TrimBlanks(formula);
    f = f.substr(0, f.find(' '));
    ReplaceAll(f, "p[", "P[");
    std::string calc = f;
    bool numeric = true;
    if (!f.empty() && f[0] == '=' && obj) {
        bool complete = false;
        std::string shown = SubstituteReferences(*obj, f, calc, numeric, complete);
        if (!complete) return;
        value = shown.substr(1);
        calc.erase(0, 1);
    }
    if (calc.empty() || !numeric) return;
    const char separator = LocaleSettings().DecimalSeparator;
    std::replace(calc.begin(), calc.end(), separator, '.');
    if (calc.find_first_not_of(kFormulaChars) != std::string::npos) return;
    TCalcul calcul;
    calcul.Formula = calc;
    std::string result;
    calcul.Calculate(result);
    failed = calcul.Error();
    if (failed) return;
    std::replace(result.begin(), result.end(), '.', separator);
    value = result;
}

std::string TVectorMap::FormatValue(const std::string& value, const std::string& mask) {
    double number = 0;
    if (!TryStrToFloatMsg(value, number, false)) return value;
    std::string m = TrimBlanks(mask);
    if (m.find_first_of("/*+-") != std::string::npos) {
        // An arithmetic suffix, optionally followed by a blank and the mask:
        // "/1000 0.0" shows metres as kilometres with one decimal.
        std::string result;
        bool failed = true;
        EvalFormula(nullptr, PlainOperand(number) + m, result, failed);
        double computed = 0;
        if (!failed && TryStrToFloat(result, computed)) {
            number = computed;
            // A suffix without a mask is no mask: the general format.
            const size_t blank = m.find(' ');
            m = blank == std::string::npos ? std::string() : m.substr(blank + 1);
        }
    }
    return FormatFloat(m, number);
}
