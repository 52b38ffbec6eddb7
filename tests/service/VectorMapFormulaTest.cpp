// Formula parameters (EvalFormula) and label values (FormatValue).
#include "tests/service/MapObjectTestSupport.h"
#include "Service/VectorMap/MapLabel.h"
#include "Service/VectorMap/VectorMapMessages.h"
#include "core/Exception.h"
#include "core/Helpers.h"
#include "core/MessageTable.h"
#include "platform/Locale.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Pins the decimal separator for one test.
class TDecimalSeparator {
public:
    // Keeps the current settings, then sets the given decimal separator and a space as the
    // thousand separator; the destructor puts the kept settings back so later tests see the locale
    // unchanged.
    explicit TDecimalSeparator(char c) : saved_(LocaleSettings()) {
        TLocaleSettings s = saved_;
        s.DecimalSeparator = c;
        s.ThousandSeparator = ' ';
        SetLocaleSettings(s);
    }
    ~TDecimalSeparator() { SetLocaleSettings(saved_); }

private:
    TLocaleSettings saved_;
};

// A map with one object and parameters P[1], P[2], ... whose values for the
// object are the texts of the object's labels.
class FormulaMap {
public:
    // One object with the segment (0,0)-(3,4).
    FormulaMap() { obj = map.AddObject(0, map.DefaultLayer, {Pt(0, 0), Pt(3, 4)}); }

    // The next parameter, P[ParamCount - 10]; with a value, a label of it.
    TMapParam* Param(const std::string& name, const std::string* value = nullptr) {
        TMapParam* p = map.AddParam(map.ParamCount() - 10, name, "", 0, 0, 0, 0, 0, 0, "Arial", 8, 0, 0, nullptr);
        // The value is stored as the text of an invisible, zero-sized label, which is what the
        // parameter's value for the object is read from.
        if (value) obj->AddLabel(p, *value, false, 0, 0, 0, 0, 0, 0);
        return p;
    }
    TMapParam* Value(const std::string& value) { return Param("v", &value); }

    // value starts as "old" and failed as false, so a test can see what EvalFormula writes into
    // each.
    std::pair<std::string, bool> Eval(const std::string& formula) {
        std::string value = "old";
        bool failed = false;
        map.EvalFormula(obj, formula, value, failed);
        return {value, failed};
    }

    TVectorMap map;
    TMapObject* obj;
};

struct TEvalCase {
    const char* name;
    std::vector<std::string> values;  // P[1], P[2], ...
    std::string formula;
    std::string value;
    bool failed;
};

void PrintTo(const TEvalCase& c, std::ostream* os) { *os << c.name; }

class EvalFormulaTest : public ::testing::TestWithParam<TEvalCase> {};

TEST_P(EvalFormulaTest, SubstitutesAndComputes) {
    FormulaMap m;
    // Each value becomes its own parameter, in order.
    for (const std::string& v : GetParam().values) m.Value(v);
    const auto [value, failed] = m.Eval(GetParam().formula);
    EXPECT_EQ(value, GetParam().value);
    EXPECT_EQ(failed, GetParam().failed);
}

// Leading spaces, a lower-case "p" and text after the expression are accepted; a bad reference
// leaves an empty value, while a failure after substitution keeps the substituted text, as in
// "3.5*лес" and "2^2".
INSTANTIATE_TEST_SUITE_P(
    Formulas, EvalFormulaTest,
    ::testing::Values(
        TEvalCase{"Multiply", {"3.5"}, "=P[1]*2", "7", false},
        TEvalCase{"LowerCaseP", {"3.5", "2"}, "  =p[1]+P[2] trailing words", "5.5", false},
        TEvalCase{"NoReferences", {}, "=2+3", "5", false},
        // A negative value after an operator, a value in exponent form.
        TEvalCase{"NegativeValue", {"-5"}, "=3*P[1]", "-15", false},
        TEvalCase{"NegativeFirst", {"-5"}, "=P[1]-1", "-6", false},
        TEvalCase{"ExponentValue", {"1E20"}, "=P[1]/10000000000000000000", "10", false},
        TEvalCase{"WordIsNotComputed", {"3.5", "лес"}, "=P[1]*P[2]", "3.5*лес", true},
        TEvalCase{"BuiltInParameter", {}, "=P[-10]", "", true},
        TEvalCase{"MissingBracket", {"1"}, "=P[1", "", true},
        TEvalCase{"NoNumberInBrackets", {"1"}, "=P[x]", "", true},
        TEvalCase{"PastTheLastParameter", {"1"}, "=P[2]", "", true},
        TEvalCase{"BelowTheFirstParameter", {"1"}, "=P[-11]", "", true},
        TEvalCase{"BracketWithoutP", {"1"}, "=2*[1]", "", true},
        TEvalCase{"ForbiddenCharacter", {"2"}, "=P[1]^2", "2^2", true},
        TEvalCase{"EvaluatorError", {"2"}, "=P[1]*", "2*", true},
        // A value that looks like a reference is not read again.
        TEvalCase{"ValueLikeAReference", {"P[1]"}, "=P[1]", "P[1]", true}),
    [](const auto& info) { return std::string(info.param.name); });

// The value "3,5" is read with the comma, and the result 1.75 is written back as "1,75".
TEST(EvalFormula, UsesTheUsersDecimalSeparator) {
    TDecimalSeparator comma(',');
    FormulaMap m;
    m.Value("3,5");
    EXPECT_EQ(m.Eval("=P[1]*2"), (std::pair<std::string, bool>{"7", false}));
    EXPECT_EQ(m.Eval("=P[1]/2"), (std::pair<std::string, bool>{"1,75", false}));
}

TEST(EvalFormula, WithoutObjectComputesPlainArithmetic) {
    TVectorMap map;
    std::string value;
    // failed starts true to show the call sets it to false on success.
    bool failed = true;
    // Without an object, a plain expression with no "=" is computed; "=1+1" fails with an empty
    // value.
    map.EvalFormula(nullptr, "1234.5/1000", value, failed);
    EXPECT_FALSE(failed);
    EXPECT_EQ(value, "1.2345");
    map.EvalFormula(nullptr, "=1+1", value, failed);
    EXPECT_TRUE(failed);
    EXPECT_EQ(value, "");
}

TEST(EvalFormula, SelfReferenceRaisesTheCyclicError) {
    FormulaMap m;
    m.Value("1");
    // The first Value is P[1], so this parameter is P[2] and its own name is a formula naming
    // itself; showing its label evaluates it and is expected to throw.
    TMapParam* self = m.Param("=P[2]");
    const std::string expected = Format(MessageText(msgCyclicFormulaFmt), {"=P[2]"});
    try {
        m.obj->AddLabel(self, "", true, 0, 0, 0, 0, 1, 1);
        FAIL() << "no error";
    } catch (const Exception& e) {
        // The same message is expected both in the exception and in LastErrorMessage.
        EXPECT_EQ(e.Message(), expected);
        EXPECT_EQ(LastErrorMessage, expected);
    }
    // The count of running evaluations went back down on the way out.
    EXPECT_EQ(m.obj->FormulaDepth(), 0);
}

TEST(EvalFormula, ManyReferencesAreNoCycle) {
    FormulaMap m;
    m.Value("1");
    std::string formula = "=P[1]";
    // 150 references to the same parameter in total: repeated reads of one value are not a cycle.
    for (int i = 1; i < 150; ++i) formula += "+P[1]";
    TMapParam* sum = m.Param(formula);
    TMapLabel* label = m.obj->AddLabel(sum, "", true, 0, 0, 0, 0, 1, 1);
    // A formula label without a format shows two decimals, so the sum 150 reads "150.00"; the
    // plain value below is "150".
    EXPECT_EQ(label->DisplayText, "150.00");
    // Repeated evaluations outside a label update do not pile up either.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m.obj->GetParamValue(sum), "150");
}

TEST(MapLabel, FormulaLabelWithoutFormatShowsTwoDecimals) {
    TVectorMap map;
    TMapObject* obj = map.AddObject(1, map.DefaultLayer, {Pt(0, 0)});
    // P[1] holds 12 and P[2] is the formula P[1]*2.
    TMapParam* base = map.AddParam(1, "base", "", 0, 0, 0, 0, 0, 0, "Arial", 8, 0, 0, nullptr);
    obj->AddLabel(base, "12", false, 0, 0, 0, 0, 0, 0);
    TMapParam* twice = map.AddParam(2, "=P[1]*2", "", 0, 0, 0, 0, 0, 0, "Arial", 8, 0, 0, nullptr);
    TMapLabel* label = obj->AddLabel(twice, "", true, 0, 0, 0, 0, 1, 1);
    EXPECT_TRUE(label->IsCalculated());
    // 12 * 2 = 24, shown with two decimals.
    EXPECT_EQ(label->DisplayText, "24.00");
}

TEST(EvalFormula, NestedFormulasUseEachOthersValues) {
    FormulaMap m;
    m.Value("2");
    m.Param("=P[1]*3");
    TMapParam* outer = m.Param("=P[2]+1");
    // P[1] = 2, P[2] = 2 * 3 = 6, P[3] = 6 + 1 = 7.
    EXPECT_EQ(m.obj->GetParamValue(outer), "7");
}

struct TFormatCase {
    std::string value;
    std::string mask;
    std::string text;
};

void PrintTo(const TFormatCase& c, std::ostream* os) { *os << '"' << c.value << "\" \"" << c.mask << '"'; }

class FormatValueTest : public ::testing::TestWithParam<TFormatCase> {};

// A value that is not a number is returned unchanged.
TEST_P(FormatValueTest, FormatsNumbersOnly) {
    TVectorMap map;
    EXPECT_EQ(map.FormatValue(GetParam().value, GetParam().mask), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Values, FormatValueTest,
                         ::testing::Values(TFormatCase{"лес", "0.00", "лес"}, TFormatCase{"2", "0.00", "2.00"},
                                           TFormatCase{"2", "", "2"}, TFormatCase{"1234.5", "/1000 0.0", "1.2"},
                                           TFormatCase{"-1234.5", "/1000 0.00", "-1.23"},
                                           // A suffix without a mask gives the general format.
                                           TFormatCase{"1234.5", "/1000", "1.2345"},
                                           TFormatCase{"3", "-1 0", "2"},
                                           // Four decimals are read from the value.
                                           TFormatCase{"1.23456", "", "1.2346"},
                                           TFormatCase{"7", "  000  ", "007"}));

TEST(FormatValue, ShowsTheUsersSeparator) {
    TDecimalSeparator comma(',');
    TVectorMap map;
    // The input value is read with the comma as well, and 1.2345 is shown as "1,2".
    EXPECT_EQ(map.FormatValue("1234,5", "/1000 0.0"), "1,2");
    EXPECT_EQ(map.FormatValue("2", "0.00"), "2,00");
}

}  // namespace
