#pragma once
// TCalcul: a small interpreter for formulas written as text.
//
// The caller writes the formula into `Formula`, calls `Calculate` and reads
// the result text together with `Error` and `ErrorText` (the first message).
// Every value travels as text: numbers as decimal text, truth values as "1"
// or "0", dates as serial numbers (days since 1899-12-30) or as
// "yyyy/mm/dd hh:nn:ss.zzz". A text result comes back in double quotes.
//
// Variables are lines "name=value" (a value in double quotes is text). A
// formula may define its own with "name:=expression;"; such lines stay on the
// object from one calculation to the next.
//
// Strings in the interface are UTF-8. Inside, the evaluator works on
// Windows-1251 bytes so that character positions, "char(" and "ascii(" count
// single characters, Cyrillic ones included.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct TCalcNode;

class TCalcul {
public:
    TCalcul();
    ~TCalcul();
    TCalcul(const TCalcul&) = delete;
    TCalcul& operator=(const TCalcul&) = delete;

    std::string Formula = "0";  // written by the caller

    // Compiles and evaluates Formula. On failure the result is empty, Error()
    // is true and ErrorText() holds the first message. Never throws.
    void Calculate(std::string& result);
    bool Error() const;
    const std::string& ErrorText() const;

    // Replaces the variable list by the lines of `text` (one "name=value" a line).
    void SetVariablesText(const std::string& text);
    // The variable lines as they stand now, UTF-8.
    std::vector<std::string> Variables() const;

private:
    // --- calculation (Calc.cpp) ---
    // Calculates a Windows-1251 formula; errors are recorded, never raised,
    // except a too deep nesting inside a nested evaluator, which travels up
    // to the caller's evaluator.
    void CalculateRaw(std::string formula, std::string& result);
    void SetError(const std::string& msg);
    // A separate evaluator for a definition or "eval(": value and kind of
    // `text` calculated on a copy of the variables; its errors stay there.
    std::string CalculateNested(const std::string& text, uint8_t& kind);

    // --- compiling (CalcCompile.cpp, CalcLexer.cpp, CalcParser.cpp) ---
    int32_t Compile(const std::string& text);
    void ClearNodes();
    TCalcNode* NewNode(int32_t op, const std::string& text, TCalcNode* left = nullptr,
                       TCalcNode* right = nullptr);
    void NextToken(const std::string& text);
    void ReadNumber(const std::string& text, std::string& tokenText);
    void ReadString(const std::string& text, std::string& tokenText);
    int32_t ReadName(const std::string& text, std::string& tokenText);
    void ReadQuotedName(const std::string& text, std::string& name);
    void ReadDefinition(const std::string& text, const std::string& name);
    TCalcNode* ParseExpression(const std::string& text);
    TCalcNode* ParseTerm(const std::string& text);
    TCalcNode* ParseFactor(const std::string& text);
    TCalcNode* ParsePowers(const std::string& text, TCalcNode* base);

    // --- evaluation (CalcEvaluate.cpp and one file per family) ---
    std::string Evaluate(TCalcNode* node);
    std::string EvaluateArithmetic(TCalcNode* node);
    std::string EvaluateIntegerDivision(TCalcNode* node);
    std::string EvaluateLogic(TCalcNode* node);
    std::string EvaluateComparison(TCalcNode* node);
    std::string EvaluateFunction(TCalcNode* node);
    std::string MathFunction(int32_t op, const std::string& x);
    std::string TextFunction(int32_t op, const std::string& x);
    std::string DateFunction(int32_t op, const std::string& x);
    std::string VariableFunction(int32_t op, const std::string& x, TCalcNode* node);

    // --- argument lists (CalcArgStack.cpp, CalcListFunctions.cpp) ---
    std::string EvaluateArgument(TCalcNode* node);
    std::string EvaluateMultiArgFunction(TCalcNode* node);
    std::string NumberListFunction(int32_t op, size_t frame);
    std::string ListFunction(int32_t op, const std::vector<std::string>& args);
    std::string ReplaceFunction(const std::vector<std::string>& args);

    // --- variables (CalcVariables.cpp) ---
    std::string EvaluateVariable(TCalcNode* node);
    std::string EvaluateDefinition(size_t line, uint8_t& kind);
    long FindVariable(const std::string& name) const;
    void WriteVariable(const std::string& name, const std::string& value);
    void WriteClockVariables();

    // --- conversions (CalcConvert.cpp) ---
    long double TextToNumber(const std::string& s);
    // False, without a message, for a text that is not a number.
    bool TryTextToNumber(const std::string& s, long double& value);
    int32_t TextToInteger(const std::string& s);
    std::string NumberToText(long double x) const;

    // State of the current calculation.
    bool FError = false;
    std::string FErrorText;  // Windows-1251 while calculating, UTF-8 after
    int32_t Depth = 0;       // parenthesis depth while parsing
    int32_t PrevPrevToken = 0;
    int32_t PrevToken = 0;
    size_t Pos = 0;          // lexer position, 0-based
    int32_t Token = 0;       // the token read last, and its text
    std::string TokenText;
    TCalcNode* Root = nullptr;
    std::vector<std::unique_ptr<TCalcNode>> Nodes;  // owns every node of the last compile
    std::vector<std::string> FVariables;            // Windows-1251 lines
    std::vector<std::string> ArgStack;
    std::vector<std::string> DefinedNames;          // "@@name" of every definition in the formula being compiled
    static constexpr size_t NoArgFrame = static_cast<size_t>(-1);
    size_t ArgFrame = NoArgFrame;  // stack index where the innermost call's arguments begin
    uint8_t ResultKind = 1;        // 1 number, 2 text
    int NestLevel = 0;             // 0 for the caller's evaluator
};
