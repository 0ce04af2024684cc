// The parameters p, q, r: their values enter the formula's slots and are read as the numbers
// of the formula are, so a formula with p = 2 computes exactly what it computes with 2 typed
// in, by the same program.
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "common/fixture.h"
#include "common/typed_in.h"
#include "formula/fast.h"
#include "formula/formula.h"
#include "formula_helpers.h"

namespace {

using Parameters = TrazolaTest;

bool sameBits(long double a, long double b) {
    return std::memcmp(&a, &b, 10) == 0;
}

struct ParameterCase {
    std::string text;    // with p, q, r
    std::string allowed; // the kind's variables
    std::array<std::string, 3> values;
};

// Every form a leaf can take in a program: an operand of each side, both sides, a whole and a
// fractional power by it, a square of a variable beside it, functions around it, values that
// a double holds exactly and values it does not (0.1), zero, large and small values.
const std::vector<ParameterCase> kCases = {
    {"p*cos(t)", "t", {"2", "1", "1"}},
    {"q*sin(t)+p", "t", {"0.1", "3", "1"}},
    {"t^p", "t", {"2", "1", "1"}},
    {"t^p+t^q+t^r", "t", {"3", "0.5", "7"}},
    {"p^2*t", "t", {"0.3", "1", "1"}},
    {"p/t-t/q", "t", {"1.5", "0.0000001", "1"}},
    {"p*t^2", "t", {"4", "1", "1"}},
    {"exp(p*t)*cos(q*t)", "t", {"0.05", "12", "1"}},
    {"x^2+y^2-p^2", "xy", {"2", "1", "1"}},
    {"x^2/p^2+y^2/q^2-1", "xy", {"2", "0.7", "1"}},
    {"(x^2+y^2)^2-2*p^2*(x^2-y^2)-q^4+p^4", "xy", {"1", "1.1", "1"}},
    {"x^2+y^2+z^2-r", "xyz", {"1", "1", "4"}},
    {"p*x+q*y+r*z", "xyz", {"1000000000000000000000", "0.000000000000000000001", "0"}},
    {"sqr(p)+t*p*q*r", "t", {"2", "3", "5"}},
    {"p", "t", {"123456.789", "1", "1"}},
};

TEST_F(Parameters, ValuesGiveTheSamplesOfTheNumbersTypedIn) {
    const long double points[] = {-3.25L, -1, -0.1L, 0, 0.1L, 0.5L, 1, 2.75L, 10};
    for (const auto& c : kCases) {
        const std::string typed = typedIn(c.text, c.values);
        SCOPED_TRACE(c.text + " as " + typed);
        CompiledFormula withParameters, withNumbers;
        ASSERT_EQ(compileFormula(c.text, withParameters).code, 0);
        ASSERT_TRUE(checkVariables(withParameters, c.allowed));
        ASSERT_EQ(compileFormula(typed, withNumbers).code, 0);
        ASSERT_TRUE(checkVariables(withNumbers, c.allowed));
        std::array<Extended, 3> values{};
        for (int i = 0; i < 3; ++i) {
            const NumberResult n = readNumber(c.values[static_cast<std::size_t>(i)]);
            ASSERT_TRUE(n.ok);
            values[static_cast<std::size_t>(i)] = n.value;
        }
        setFormulaParameters(withParameters, values);
        // The same program, step for step in kind: no dearer than the numbers typed.
        for (auto b : {formula::Binding::T, formula::Binding::XY, formula::Binding::XYZ}) {
            const auto& a = withParameters.program(b);
            const auto& n = withNumbers.program(b);
            ASSERT_EQ(a.steps.size(), n.steps.size());
            EXPECT_EQ(a.inlineRun, n.inlineRun);
            for (std::size_t i = 0; i < a.steps.size(); ++i)
                EXPECT_EQ(a.steps[i].code, n.steps[i].code) << "step " << i;
        }
        for (long double v : points) {
            AppState.overflowCount = {};
            const long double t1 = evaluateT(withParameters, v);
            const long double xy1 = evaluateXY(withParameters, v, -v / 3);
            const long double xyz1 = evaluateXYZ(withParameters, v, v / 7, -v);
            const long double other1 = evaluateFormula(withParameters, v, v, v, 's', 'x', 'u');
            const auto counts1 = AppState.overflowCount;
            AppState.overflowCount = {};
            EXPECT_PRED2(sameBits, t1, evaluateT(withNumbers, v)) << v;
            EXPECT_PRED2(sameBits, xy1, evaluateXY(withNumbers, v, -v / 3)) << v;
            EXPECT_PRED2(sameBits, xyz1, evaluateXYZ(withNumbers, v, v / 7, -v)) << v;
            EXPECT_PRED2(sameBits, other1, evaluateFormula(withNumbers, v, v, v, 's', 'x', 'u'))
                << v;
            EXPECT_EQ(counts1, AppState.overflowCount) << v;
        }
    }
}

TEST_F(Parameters, ANewValueRebuildsTheProgramAndZeroIsTheValueAfterCompiling) {
    CompiledFormula f;
    ASSERT_EQ(compileFormula("t^p+q", f).code, 0);
    ASSERT_TRUE(checkVariables(f, "t"));
    EXPECT_EQ(evaluateT(f, -2), 1.0L); // p = 0: t^0 = 1, q = 0
    setFormulaParameters(f, {3, 0.5L, 0});
    EXPECT_EQ(evaluateT(f, -2), -7.5L); // a whole power of a negative base by its product
    setFormulaParameters(f, {2, 0, 0});
    EXPECT_EQ(evaluateT(f, -2), 4.0L);
    EXPECT_EQ(evaluateFormula(f, -2, 0, 0, 't', 'y', 'z'), 4.0L);
    CompiledFormula again;
    ASSERT_EQ(compileFormula("t^p+q", again).code, 0);
    EXPECT_EQ(again.slots[15], 0.0L);
}

TEST_F(Parameters, TheLettersAFormulaUsesAreFound) {
    struct Case {
        const char* text;
        unsigned letters;
    };
    const Case cases[] = {
        {"t", 0}, {"p", 1}, {"q*t", 2}, {"r+p", 5}, {"sin(p*q*r)", 7}, {"s+t", 0},
    };
    for (const auto& c : cases) {
        CompiledFormula f;
        ASSERT_EQ(compileFormula(c.text, f).code, 0);
        EXPECT_EQ(formulaParameters(f), c.letters) << c.text;
    }
    EXPECT_EQ(formulaParameters(CompiledFormula{}), 0u);
}

} // namespace
