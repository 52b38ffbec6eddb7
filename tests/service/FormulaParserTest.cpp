// The formula language: lexing, grammar and precedence, parse errors,
// argument lists, variables and definitions.
#include "tests/service/FormulaTestSupport.h"

#include "Service/Formula/CalcArgs.h"

#include <algorithm>

namespace {

using FormulaParserTest = FormulaFixture;

// A lone literal is returned as written, so 007 and 1.5e+2 keep their text. A minus before a
// literal belongs to the number, so -2^2 is 4 and 2 - -3 is 5.
TEST_F(FormulaParserTest, GrammarAndParseErrors) {
    // Powers go left to right, so 2^3^2 is (2^3)^2 = 64. An exponent may be a number, a variable
    // or a parenthesised single value such as (2) or (-2), but not (1+1) or a bare -2. Function
    // and operator names ignore case, and a doubled quote inside a text stands for one quote.
    ExpectAll({
        {"", "", "? operand "},
        {"5;", "5"},
        {"5 ; ;  ", "5"},
        {"1+2*3", "7"},
        {"-2^2", "4"},
        {"2 # 3", "2"},
        {"2*-3", "", "? operand "},
        {"2*(-3)", "-6"},
        {"2 - -3", "5"},
        {"2^(1+1)", "", "invalid formule"},
        {"2^(2)", "4"},
        {"2^3^2", "64"},
        {"2*3^2", "18"},
        {"2^(-2)", "0.25"},
        {"2^-2", "", "Invalid values"},
        {"2^", "", "Invalid values"},
        {"(1+2", "", "Invalid formula (..)"},
        {"1+2)", "", "Invalid formula (..)"},
        {"1,2", "", "Invalid formula (..)"},
        {"1e", "", "Wrong number in 1e"},
        {"1.", "", "Wrong number in 1."},
        {"3+1.5e+", "", "Wrong number in 3+1.5e+"},
        {"1.5e+2", "1.5e+2"},  // a lone literal keeps its text
        {"1.5e+2*1", "150"},
        {"007", "007"},
        {".5", "", "? operand "},
        {"foo(1)", "", "Invalid function foo(...)"},
        {"sin 1", "", "Invalid expression"},
        {"1 2", "", "Invalid expression"},
        {"1 x", "", "Invalid expression"},
        {"1 \"a\"", "", "Invalid expression"},
        {"-(0)", "0"},
        {"1+", "", "? operand "},
        {"sin", "", "Unknown variable:sin"},
        {"SIN(0) + Abs(-2)", "2"},
        {"7 DIV 2 + 7 Mod 4", "6"},
        {"\"abc", "", "String value end error"},
        {"\"a\"\"b\"", "\"a\"b\""},
        {"\"\"", "\"\""},
        {"  \"x\"  ", "\"x\""},
        // One level for all term operators: ((1=1) and 2)=2.
        {"1=1 and 2=2", "0"},
        {"(1=1) and (2=2)", "1"},
        {"1+2=3", "1"},
        {"-3*2+10", "4"},
        {"(-3)*2", "-6"},
        {"+5-+2", "3"},
        {"1/3", "0.333333333333"},
    });
}

// With a variable the sign is applied last: -x^2 is -(2^2) = -4 and -a*b is -6, while (-x)^2
// squares the negated value.
TEST_F(FormulaParserTest, SignOfATermAppliesAfterItsOperators) {
    ExpectAll({{"-x^2", "-4"}, {"-a*b", "-6"}, {"-a=b", "0"}, {"2^x", "4"}, {"(-x)^2", "4"}},
              "x=2\na=2\nb=3");
}

// PrepareCalcArgs wraps each argument of a call in parentheses, keeping spaces and skipping commas
// and brackets inside texts and nested calls. A comma outside any call turns 1,2 into 1),(2, which
// is why a bare list is an unbalanced formula.
TEST_F(FormulaParserTest, ArgumentListsAreParenthesised) {
    struct {
        const char* Before;
        const char* After;
    } rows[] = {
        {"1+2", "1+2"},
        {"maxval(1,2)", "maxval((1),(2))"},
        {"maxval(1, minval(2,3), 4)", "maxval((1),( minval((2),(3))),( 4))"},
        {"f(a,(b+1)*2,c)", "f((a),((b+1)*2),(c))"},
        {"copy(\"a,b\", 1)", "copy((\"a,b\"),( 1))"},
        {"copy(\"(\", 1)", "copy((\"(\"),( 1))"},
        {"1,2", "1),(2"},
    };
    for (const auto& row : rows) EXPECT_EQ(PrepareCalcArgs(row.Before), row.After) << row.Before;
}

// x:=2 both defines x and yields its value. The definition is listed as the line x=2 among the
// evaluator's variables, and no listed line may start with @@.
TEST_F(FormulaParserTest, DefinitionsBecomeVariables) {
    TCalcul calc;
    Expect(calc, {"x:=2; x*3", "6"});
    std::vector<std::string> vars = calc.Variables();
    EXPECT_NE(std::find(vars.begin(), vars.end(), "x=2"), vars.end());
    for (const std::string& line : vars) EXPECT_NE(line.rfind("@@", 0), 0u) << line;
    // The variable stays for the next calculation on the same evaluator.
    Expect(calc, {"x+1", "3"});
    // A text definition is stored quoted and read back as text.
    Expect(calc, {"s:=\"ab\" | \"c\"; s", "\"abc\""});
    vars = calc.Variables();
    EXPECT_NE(std::find(vars.begin(), vars.end(), "s=\"abc\""), vars.end());

    // A spaced := does not define, so x is then unknown. Names ignore case, so X:=x+1 updates x. A
    // definition whose value fails, as in x:=1/, leaves an empty result without an error.
    ExpectAll({
        {"x := 2; x*3", "", "Unknown variable:x"},
        {"x:=2; 6/x", "3"},
        {"x:=2; 6 div x", "3"},
        {"x:=2; \"a\" | x", "\"a2\""},
        {"x:=1; y:=x+1; x+y", "3"},
        {"x:=2", "2"},
        {"x:=1/; x", ""},
        // A name defined again in the same formula takes each value in turn.
        {"x:=1; x:=2; x", "2"},
        {"x:=1; X:=x+1; x", "2"},
        {"x:=1; y:=x+1; x:=y*2; x", "4"},
    });
}

TEST_F(FormulaParserTest, DefinitionLeftByAFailedCalculationIsReplaced) {
    TCalcul calc;
    // The definition text runs to the end, ")" included: unbalanced.
    Expect(calc, {"(x:=5)", "", "Invalid formula (..)"});
    // The failed run left x behind; a new definition on the same evaluator must replace it and
    // yield 3.
    Expect(calc, {"x:=3; x", "3"});
}

TEST_F(FormulaParserTest, ComparisonEvaluatesEachOperandOnce) {
    // A definition evaluated a second time would be an unknown variable.
    ExpectAll({{"(x:=\"a\"; \"b\") < \"c\"", "1"}, {"(x:=\"a\"; \"d\") >= \"c\"", "1"}});
}

TEST_F(FormulaParserTest, VariablesFromTheCaller) {
    // Caller lines may end in \r\n or \n, and a name with spaces is written in single quotes.
    // existvar ignores case, so A finds a. date, now and time read the fixture's fixed clock.
    ExpectAll(
        {
            {"a*3", "6"},
            {"A + 0.5", "2.5"},
            {"b", "\"txt\""},
            {"b|a", "\"txt2\""},
            {"c", "\"\""},
            {"'my var'*2", "8"},
            {"'my var", "", "Invalid varaible name 'my var"},
            {"zz", "", "Unknown variable:zz"},
            {"existvar(\"A\") + existvar(\"zz\")", "1"},
            {"date", "\"2024/03/05\""},
            {"now", "\"2024/03/05 10:20:30.456\""},
            {"time", "\"10:20:30.456\""},
        },
        "a=2\r\nb=\"txt\"\nc= \"\n'my var'=4\n");
}

TEST_F(FormulaParserTest, FreevarRemovesTheLine) {
    TCalcul calc;
    calc.SetVariablesText("a=1\nb=2");
    // The first freevar removes a and returns 1; the second finds nothing and returns 0, so the
    // sum is 1.
    Expect(calc, {"freevar(\"a\") + freevar(\"a\")", "1"});
    std::vector<std::string> vars = calc.Variables();
    EXPECT_EQ(std::count(vars.begin(), vars.end(), "b=2"), 1);
    EXPECT_EQ(std::count_if(vars.begin(), vars.end(), [](const std::string& l) { return l.rfind("a=", 0) == 0; }), 0);
}

TEST_F(FormulaParserTest, ErrorsOfNestedEvaluatorsGiveEmptyValues) {
    // eval runs its text on a nested evaluator. A failure there gives an empty value rather than
    // an error in the outer formula, so its length is 0. Square brackets around the text are
    // accepted.
    ExpectAll({
        {"eval(\"1+2\")", "3"},
        {"eval(\"[ 2*3 ]\")", "6"},
        {"eval(\"\"\"t\"\"\")", "\"t\""},
        {"eval(\"1+\")", ""},
        {"length(eval(\"foo(1)\"))", "0"},
    });
}

TEST_F(FormulaParserTest, TooDeepNestingIsAnErrorNotACrash) {
    // 100000 parentheses, 20001 terms and an eval of itself must each fail with the nesting error,
    // while 200 parentheses and 300 terms must still calculate, so the limits lie in between.
    std::string deep = std::string(100000, '(') + "1" + std::string(100000, ')');
    std::string sum = "1";
    for (int i = 0; i < 20000; ++i) sum += "+1";
    ExpectAll({
        {"s:=\"eval(s)\"; eval(s)", "", "Formula too deeply nested"},
        {deep.c_str(), "", "Formula too deeply nested"},
        {sum.c_str(), "", "Formula too deeply nested"},
    });
    std::string nested = std::string(200, '(') + "1" + std::string(200, ')');
    std::string shortSum = "1";
    for (int i = 0; i < 299; ++i) shortSum += "+1";
    ExpectAll({{nested.c_str(), "1"}, {shortSum.c_str(), "300"}});
}

}  // namespace
