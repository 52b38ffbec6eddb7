// The lexer: one token a call, from TCalcul::Pos on.
#include "Service/Formula/Calc.h"

#include "Service/Formula/CalcFunctionTable.h"
#include "Service/Formula/CalcMessages.h"
#include "Service/Formula/CalcNode.h"
#include "Service/Formula/CalcText.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsNameChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_' || c == '.'; }

std::string AsciiLower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace

void TCalcul::NextToken(const std::string& text) {
    using namespace calc;
    TokenText.clear();
    Token = tkEnd;
    while (Pos < text.size() && (static_cast<unsigned char>(text[Pos]) <= 13 || text[Pos] == ' ')) ++Pos;
    if (Pos >= text.size()) return;  // the end: the previous tokens stay as they are

    auto next = [&](size_t k) { return Pos + k < text.size() ? text[Pos + k] : '\0'; };
    char c = text[Pos];
    int32_t token = tkEnd;
    int32_t width = 1;  // characters of a one- or two-character operator
    switch (c) {
    case '(': token = tkOpen; break;
    case ')': token = tkClose; break;
    case '+': token = tkPlus; break;
    case '*': token = tkMultiply; break;
    case '/': token = tkDivide; break;
    case '^': token = opPower; break;
    case '=': token = opEqual; break;
    case ',': token = opComma; break;
    case ';': token = opSemicolon; break;
    case '|': token = opConcat; width = next(1) == '|' ? 2 : 1; break;
    case '<':
        token = next(1) == '=' ? opLessEqual : next(1) == '>' ? opNotEqual : opLess;
        width = token == opLess ? 1 : 2;
        break;
    case '>':
        token = next(1) == '=' ? opGreaterEqual : opGreater;
        width = token == opGreater ? 1 : 2;
        break;
    case '-':
        // A minus glued to a number at the start or after "(" is its sign.
        if (IsDigit(next(1)) && (PrevToken == tkEnd || PrevToken == tkOpen)) {
            ++Pos;
            ReadNumber(text, TokenText);
            TokenText.insert(0, "-");
            token = tkNumber;
            width = 0;
        } else {
            token = tkMinus;
        }
        break;
    case '"':
        ReadString(text, TokenText);
        token = tkString;
        width = 0;
        break;
    default:
        if (IsDigit(c)) {
            ReadNumber(text, TokenText);
            token = tkNumber;
            width = 0;
        } else if (IsLetter(c) || c == '_' || c == '\'') {
            token = ReadName(text, TokenText);
            width = 0;
        } else {
            width = 0;  // any other character ends the formula like its end
        }
        break;
    }
    if (width > 0) {
        TokenText = text.substr(Pos, width);
        Pos += width;
    }
    PrevPrevToken = PrevToken;
    PrevToken = token;
    Token = token;
}

void TCalcul::ReadNumber(const std::string& text, std::string& tokenText) {
    size_t start = Pos;
    auto digitAt = [&](size_t i) { return i < text.size() && IsDigit(text[i]); };
    auto skipDigits = [&] { while (digitAt(Pos)) ++Pos; };
    skipDigits();
    if (Pos < text.size() && text[Pos] == '.') {
        ++Pos;
        if (!digitAt(Pos)) SetError(calc::msgWrongNumber + text);
        skipDigits();
    }
    if (Pos < text.size() && (text[Pos] == 'e' || text[Pos] == 'E')) {
        ++Pos;
        if (Pos < text.size() && (text[Pos] == '+' || text[Pos] == '-')) ++Pos;
        if (!digitAt(Pos)) SetError(calc::msgWrongNumber + text);
        skipDigits();
    }
    tokenText = text.substr(start, Pos - start);
}

void TCalcul::ReadString(const std::string& text, std::string& tokenText) {
    ++Pos;  // the opening quote
    for (;;) {
        if (Pos >= text.size()) {
            SetError(calc::msgStringEnd);
            return;
        }
        char c = text[Pos++];
        if (c != '"') {
            tokenText += c;
        } else if (Pos < text.size() && text[Pos] == '"') {
            tokenText += '"';  // a doubled quote stands for one
            ++Pos;
        } else {
            return;
        }
    }
}

// A name in apostrophes ('my value') may hold any character but the
// apostrophe; the apostrophes belong to the name.
void TCalcul::ReadQuotedName(const std::string& text, std::string& name) {
    size_t close = text.find('\'', Pos + 1);
    if (close == std::string::npos) {
        name = text.substr(Pos);
        SetError(calc::msgInvalidVariableName + name);
        Pos = text.size();
        return;
    }
    name = text.substr(Pos, close + 1 - Pos);
    Pos = close + 1;
}

int32_t TCalcul::ReadName(const std::string& text, std::string& tokenText) {
    using namespace calc;
    std::string name;
    bool quoted = text[Pos] == '\'';
    if (quoted) {
        ReadQuotedName(text, name);
    } else {
        size_t start = Pos;
        while (Pos < text.size() && IsNameChar(text[Pos])) ++Pos;
        name = text.substr(start, Pos - start);
    }
    if (text.compare(Pos, 2, ":=") == 0) {
        ReadDefinition(text, name);
        tokenText = "@@" + name;
        return tkIdentifier;
    }
    if (quoted) {
        tokenText = name;
        return tkIdentifier;
    }
    if (Pos < text.size() && text[Pos] == '(') {
        // The "(" itself stays and is the next token.
        tokenText = name + "(";
        int32_t code = CalcFunctionCode(AsciiLower(tokenText));
        if (code == 0) SetError(msgInvalidFunction + tokenText + msgInvalidFunctionEnd);
        return code != 0 ? code : tkIdentifier;
    }
    tokenText = name;
    int32_t keyword = CalcKeywordCode(AsciiLower(name));
    return keyword != 0 ? keyword : tkIdentifier;
}

// "name:=text" up to the first ";" outside double quotes becomes the line
// "@@name=[text]"; the text is compiled when the name is evaluated.
void TCalcul::ReadDefinition(const std::string& text, const std::string& name) {
    Pos += 2;
    size_t end = Pos;
    bool quoted = false;
    for (; end < text.size(); ++end) {
        if (text[end] == '"') quoted = !quoted;
        if (text[end] == ';' && !quoted) break;
    }
    // A definition line an earlier calculation left unevaluated (it failed
    // before reaching it) must not stand in for this one, so the first
    // definition of a name in a formula drops such lines. A further definition
    // of the same name in this formula goes below the first and is read in
    // its turn: "x:=1; x:=x+1; x" is 2.
    std::string key = "@@" + name;
    bool again = false;
    for (const std::string& defined : DefinedNames) again = again || CalcSameText(defined, key);
    if (!again) {
        DefinedNames.push_back(key);
        for (long i = FindVariable(key); i >= 0; i = FindVariable(key))
            FVariables.erase(FVariables.begin() + i);
    }
    FVariables.push_back(key + "=[" + text.substr(Pos, end - Pos) + "]");
    Pos = end;
}
