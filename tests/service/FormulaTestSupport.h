#pragma once
// Running formulas in tests: a fixed clock (2024/03/05 10:20:30.456, a
// Tuesday) and a table row type of formula, expected result and expected
// error text.
#include "Service/Formula/Calc.h"
#include "Service/Formula/CalcClock.h"

#include <gtest/gtest.h>

#include <string>

// 45356 is 2024-03-05; the fraction is 10:20:30.456.
inline constexpr long double kFormulaTestNow = 45356.0L + (((10 * 60 + 20) * 60 + 30) * 1000 + 456) / 86400000.0L;

struct TFormulaCase {
    const char* Formula;
    const char* Result;     // expected result when Error is empty
    const char* Error = "";  // expected message; the result is then empty
};

inline std::ostream& operator<<(std::ostream& os, const TFormulaCase& c) { return os << c.Formula; }

class FormulaFixture : public ::testing::Test {
protected:
    void SetUp() override {
        SetCalcClockHook([] { return kFormulaTestNow; });
    }
    void TearDown() override { SetCalcClockHook(nullptr); }

    // Calculates on `calc` and checks the outcome against the row.
    static void Expect(TCalcul& calc, const TFormulaCase& c) {
        SCOPED_TRACE(c.Formula);
        calc.Formula = c.Formula;
        std::string result = "not set";
        calc.Calculate(result);
        if (*c.Error) {
            EXPECT_TRUE(calc.Error());
            EXPECT_EQ(calc.ErrorText(), c.Error);
            EXPECT_EQ(result, "");
        } else {
            EXPECT_FALSE(calc.Error()) << calc.ErrorText();
            EXPECT_EQ(result, c.Result);
        }
    }

    // A fresh evaluator with the given variable lines for every row.
    static void ExpectAll(std::initializer_list<TFormulaCase> cases, const std::string& variables = "") {
        for (const TFormulaCase& c : cases) {
            TCalcul calc;
            calc.SetVariablesText(variables);
            Expect(calc, c);
        }
    }

    static std::string Run(TCalcul& calc, const std::string& formula) {
        calc.Formula = formula;
        std::string result;
        calc.Calculate(result);
        return result;
    }
};
