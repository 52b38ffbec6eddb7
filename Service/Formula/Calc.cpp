#include "Service/Formula/Calc.h"

#include "Service/Formula/CalcNode.h"
#include "platform/Cp1251.h"

TCalcul::TCalcul() = default;
TCalcul::~TCalcul() = default;

bool TCalcul::Error() const { return FError; }
const std::string& TCalcul::ErrorText() const { return FErrorText; }

void TCalcul::Calculate(std::string& result) {
    result.clear();
    FError = true;
    FErrorText = "invalid formule";
}

void TCalcul::SetVariablesText(const std::string& text) {
    FVariables.clear();
    std::string cp = Utf8ToCp1251(text);
    size_t start = 0;
    while (start < cp.size()) {
        size_t end = cp.find_first_of("\r\n", start);
        if (end == std::string::npos) end = cp.size();
        FVariables.push_back(cp.substr(start, end - start));
        if (end < cp.size() && cp[end] == '\r' && end + 1 < cp.size() && cp[end + 1] == '\n') ++end;
        start = end + 1;
    }
}

std::vector<std::string> TCalcul::Variables() const {
    std::vector<std::string> lines;
    for (const std::string& line : FVariables) lines.push_back(Cp1251ToUtf8(line));
    return lines;
}
