// The machine code of the arithmetic programs: which programs have it, that it computes and
// gives up as the runner does, that its pages are never writable and executable at once, and
// that the runner computes alone without it. Its agreement with the tree walk, bit for bit, is
// part of the agreement test of every evaluation path (evaluator_test.cpp).
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "common/fixture.h"
#include "formula/fast.h"
#include "formula/internal.h"
#include "formula/jit.h"
#include "formula_helpers.h"

namespace {

using formula::Binding;

class MachineCode : public TrazolaTest {
  protected:
    CompiledFormula f;
    void compile(const char* text, const char* allowed) {
        ASSERT_EQ(compileFormula(text, f).code, 0) << text;
        ASSERT_TRUE(checkVariables(f, allowed)) << text;
    }
    void TearDown() override {
        formula::jit::setEnabled(true);
        TrazolaTest::TearDown();
    }
};

// The programs of arithmetic of one or two variables have code in the bindings whose
// variables they read (t; x or y); programs with sines, other functions or powers by
// logarithms, programs of three variables, programs that read none of their binding's
// variables, and a variable alone (which the entry gives back as it is), have none.
TEST_F(MachineCode, ArithmeticProgramsOfOneAndTwoVariablesHaveCode) {
    if (!formula::jit::kCalls) GTEST_SKIP() << "no machine code on this processor";
    const struct {
        const char* text;
        bool codeT, codeXY;
    } cases[] = {
        {"-t", true, false},
        {"2*t+1", true, false},
        {"t*t-3*t+2", true, false},
        {"sqrt(1+t^2)/(1+t)", true, false},
        {"abs(-t)^3/(t-1)-sqr(t)", true, false},
        {"x^2+y^2-1", false, true},
        {"(x^2+y^2)^2-2*(x^2-y^2)", false, true},
        {"y-3", false, true},
        {"t*x+1", true, true},
        {"2*p+1", false, false},
        {"sin(t)", false, false},
        {"exp(t)", false, false},
        {"t^t", false, false},
        {"t^0.5", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        compile(c.text, "xyt");
        EXPECT_EQ(f.program(Binding::T).jit != nullptr, c.codeT);
        EXPECT_EQ(f.program(Binding::XY).jit != nullptr, c.codeXY);
        EXPECT_EQ(f.program(Binding::XYZ).jit, nullptr);
    }
    // A variable alone in its binding: no code, the entry gives back the variable.
    compile("t", "xyt");
    EXPECT_EQ(f.program(Binding::T).jit, nullptr);
    EXPECT_EQ(f.program(Binding::T).variable, 0);
    compile("y", "xyt");
    EXPECT_EQ(f.program(Binding::XY).jit, nullptr);
    EXPECT_EQ(f.program(Binding::XY).variable, 1);
}

// The code computes the runner's value, and gives the values back untouched where the runner
// would count an overflow (the runner then computes and counts).
TEST_F(MachineCode, ComputesAndGivesUpWhereTheRunnerCounts) {
    if (!formula::jit::kCalls) GTEST_SKIP() << "no machine code on this processor";
    compile("t^2+1", "t");
    const void* code = f.program(Binding::T).jit;
    ASSERT_NE(code, nullptr);
    long double x[1] = {3};
    EXPECT_TRUE(formula::jit::run<1>(code, x));
    EXPECT_EQ(x[0], 10.0L);
    x[0] = 1e4000L;
    EXPECT_FALSE(formula::jit::run<1>(code, x));
    EXPECT_EQ(x[0], 1e4000L);
    EXPECT_EQ(AppState.overflowCount[1], 0);
    EXPECT_EQ(evaluateT(f, 1e4000L), kBig + 1);
    EXPECT_EQ(AppState.overflowCount[1], 1);
    // A square is checked after the product, against 2^1023: short of it the code computes,
    // from it on it gives up although the runner counts only from |t| = 2^721, and a value
    // that is not a number gives up too. The runner's value is the same either way.
    const struct {
        long double t;
        bool computes;
    } squares[] = {{-0x1p511L, true},
                   {0x1p511L * 1.4L, true},
                   {0x1p512L, false},
                   {0x1p600L, false},
                   {std::numeric_limits<long double>::quiet_NaN(), false}};
    for (const auto& c : squares) {
        SCOPED_TRACE(static_cast<double>(c.t));
        x[0] = c.t;
        EXPECT_EQ(formula::jit::run<1>(code, x), c.computes);
        if (c.computes) {
            EXPECT_EQ(x[0], c.t * c.t + 1);
        }
        formula::jit::setEnabled(false);
        CompiledFormula plain;
        ASSERT_EQ(compileFormula("t^2+1", plain).code, 0);
        ASSERT_TRUE(checkVariables(plain, "t"));
        formula::jit::setEnabled(true);
        const long double runner = evaluateT(plain, c.t);
        EXPECT_TRUE(runner == evaluateT(f, c.t) || (runner != runner && c.t != c.t));
    }
    EXPECT_EQ(AppState.overflowCount[1], 1);

    compile("x/y-y", "xy");
    code = f.program(Binding::XY).jit;
    ASSERT_NE(code, nullptr);
    long double xy[2] = {1, 4};
    EXPECT_TRUE(formula::jit::run<2>(code, xy));
    EXPECT_EQ(xy[0], 0.25L - 4);
    EXPECT_EQ(evaluateXY(f, 2, 0), 2 * kBig); // the quotient's guard
}

// The page of code that is gone serves the next code, which is written again before it runs:
// a new formula in the place of the old one computes its own value.
TEST_F(MachineCode, APageWhoseCodeIsGoneServesTheNextCode) {
    if (!formula::jit::kCalls) GTEST_SKIP() << "no machine code on this processor";
    compile("t*t+1", "t");
    const void* first = f.program(Binding::T).jit;
    ASSERT_NE(first, nullptr);
    compile("2*t-5", "t"); // the old programs go before the new ones are built
    EXPECT_EQ(f.program(Binding::T).jit, first);
    EXPECT_EQ(evaluateT(f, 3), 1.0L);
    long double x[1] = {4};
    EXPECT_TRUE(formula::jit::run<1>(f.program(Binding::T).jit, x));
    EXPECT_EQ(x[0], 3.0L);
}

// The pages of the code are readable and executable, never writable; no page of the process
// is writable and executable at once.
TEST_F(MachineCode, NoPageIsWritableAndExecutable) {
    if (!formula::jit::kCalls) GTEST_SKIP() << "no machine code on this processor";
    compile("2*t+1", "t");
    const auto at = reinterpret_cast<std::uintptr_t>(f.program(Binding::T).jit);
    ASSERT_NE(at, 0u);
    std::ifstream maps("/proc/self/maps");
    ASSERT_TRUE(maps);
    std::string line;
    bool found = false;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::string range, perms;
        fields >> range >> perms;
        EXPECT_FALSE(perms[1] == 'w' && perms[2] == 'x') << line;
        const auto dash = range.find('-');
        const std::uintptr_t from = std::stoull(range.substr(0, dash), nullptr, 16);
        const std::uintptr_t to = std::stoull(range.substr(dash + 1), nullptr, 16);
        if (at >= from && at < to) {
            found = true;
            EXPECT_EQ(perms.substr(0, 3), "r-x") << line;
        }
    }
    EXPECT_TRUE(found);
}

// Turned off, no program has code and the runner gives the same values.
TEST_F(MachineCode, WithoutItTheRunnerComputesAlone) {
    compile("2*t+1-x^2", "xt");
    const long double with = evaluateT(f, 1.25L), withXY = evaluateXY(f, 0.5L, 3);
    formula::jit::setEnabled(false);
    compile("2*t+1-x^2", "xt");
    for (auto b : {Binding::T, Binding::XY, Binding::XYZ})
        EXPECT_EQ(f.program(b).jit, nullptr);
    EXPECT_TRUE(sameValue(evaluateT(f, 1.25L), with));
    EXPECT_TRUE(sameValue(evaluateXY(f, 0.5L, 3), withXY));
    EXPECT_EQ(with, 3.5L);
    EXPECT_EQ(withXY, 0.75L); // t is 0 in the binding of x and y
}

} // namespace
