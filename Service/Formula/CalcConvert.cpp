// Operands from text to numbers and results back to text.
#include "Service/Formula/Calc.h"

#include "Service/Formula/CalcFault.h"
#include "Service/Formula/CalcMessages.h"
#include "Service/Formula/CalcNumberText.h"
#include "Service/Formula/CalcText.h"

#include <algorithm>

bool TCalcul::TryTextToNumber(const std::string& s, long double& value) {
    // The user's decimal comma is read as a point.
    std::string t = CalcTrim(s);
    std::replace(t.begin(), t.end(), ',', '.');
    switch (ReadCalcNumber(t, value)) {
    case TCalcNumberRead::Ok: return true;
    case TCalcNumberRead::Overflow: RaiseCalcFault("number out of range");
    default: return false;
    }
}

long double TCalcul::TextToNumber(const std::string& s) {
    long double value = 0;
    if (TryTextToNumber(s, value)) return value;
    SetError(calc::msgConvert + s);
    return 0;
}

// Moved 1e-07 away from zero before truncation, so that 2.9999999 is 3.
int32_t TCalcul::TextToInteger(const std::string& s) {
    if (FError) return 0;
    long double x = TextToNumber(s);
    if (x > 0) x += 1e-7L;
    if (x < 0) x -= 1e-7L;
    return CheckedTruncToInt32(x);
}

std::string TCalcul::NumberToText(long double x) const { return CalcNumberToText(x); }
