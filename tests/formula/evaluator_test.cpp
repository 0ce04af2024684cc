#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/fixture.h"
#include "formula/fast.h"
#include "formula/internal.h"
#include "formula/jit.h"
#include "formula_helpers.h"

namespace {

class Evaluator : public TrazolaTest {
  protected:
    CompiledFormula f;
    // Compiles `text` as an entry dialog does (variables checked against "xyzt") and
    // evaluates it at t (also given as x).
    long double value(const std::string& text, long double t) {
        EXPECT_EQ(compileFormula(text, f).code, 0) << text;
        EXPECT_TRUE(checkVariables(f, "xyzt")) << text;
        return evaluateFormula(f, t, t, 0, 't', 'x', 'z');
    }
};

// tanh of an argument whose exp(2a) overflows is 1, not inf/inf; every other value is the
// formula's own. tanh(1/t^2) near t = 0 keeps a curve like cos t, sin t + tanh(1/t^2) going.
TEST_F(Evaluator, HyperbolicTangentOfALargeArgumentIsOne) {
    struct Case {
        const char* text;
        long double t, expected;
    };
    const Case cases[] = {
        {"tanh(10000)", 0, 1},
        {"tanh(t)", 5678, 1},
        {"tanh(t)", 1e4000L, 1},
        {"tanh(-10000)", 0, -1},
        {"tanh(t)", -1e4000L, -1},
        {"tanh(t)", 30, 1}, // exp(60) is finite: the formula already rounds to 1
        {"tanh(1/t^2)", 0.01L, 1},
        {"tanh(1/t^2)", -0.013L, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const long double v = value(c.text, c.t);
        EXPECT_TRUE(sameValue(v, c.expected)) << v;
        EXPECT_TRUE(sameValue(evaluateT(f, c.t), c.expected));
    }
    EXPECT_TRUE(std::isnan(value("tanh(t)", std::nanl(""))));
    EXPECT_EQ(value("sin(t)+tanh(1/t^2)", -0.013L), value("sin(t)", -0.013L) + 1);
    // Over a parameter range through 0 every value is finite.
    ASSERT_EQ(compileFormula("sin(t)+tanh(1/t^2)", f).code, 0);
    ASSERT_TRUE(checkVariables(f, "t"));
    for (int i = -300; i <= 300; ++i) {
        const long double t = i / 100.0L + 1e-1000L;
        EXPECT_TRUE(std::isfinite(evaluateT(f, t))) << static_cast<double>(t);
    }
}

TEST_F(Evaluator, ExponentialAtItsLimitIsComputed) {
    const long double v = value("exp(999)", 0);
    EXPECT_GT(v, 7.24e433L);
    EXPECT_LT(v, 7.26e433L);
}

// A constant whole exponent of at most 64 is an exact product, with the power's rules for
// a zero base and the sign of a negative base.
TEST_F(Evaluator, WholeConstantExponentsAreExactProducts) {
    struct Case {
        const char* text;
        long double t, expected;
    };
    const Case cases[] = {
        {"2^10", 0, 1024},
        {"t^3", -2, -8},
        {"t^2", -3, 9},
        {"t^64", 2, 18446744073709551616.0L},
        {"t^40", 3, 12157665459056928801.0L}, // 64 significant bits
        {"t^41", -1, -1},
        {"t^0", -5, 1},
        {"t^0", 0, 0}, // a zero base gives 0 whatever the exponent
        {"t^3", 0, 0},
        {"t^1", 0.1L, 0.1L},
        {"t^2*t^3", 1.5L, 1.5L * 1.5L * (1.5L * 1.5L * 1.5L)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const long double v = value(c.text, c.t);
        EXPECT_TRUE(sameValue(v, c.expected)) << v;
        EXPECT_TRUE(sameValue(evaluateT(f, c.t), v));
    }
    // A negative zero base gives a positive 0.
    EXPECT_TRUE(sameValue(value("t^3", -0.0L), 0.0L));
    // A negative exponent (a letter set in the place of the constant): the reciprocal.
    ASSERT_EQ(compileFormula("t^5", f).code, 0);
    ASSERT_TRUE(checkVariables(f, "t"));
    EXPECT_EQ(evaluateFormula(f, 4, -2, 0, 't', 'b', 0), 0.0625L);
    EXPECT_EQ(evaluateFormula(f, -2, -3, 0, 't', 'b', 0), -0.125L);
    EXPECT_EQ(AppState.overflowCount[1], 0);
    EXPECT_EQ(AppState.overflowCount[2], 0);
}

struct CountCase {
    std::string text;
    long double t;
    long double expected;
    int counter1, counter2;
};

TEST_F(Evaluator, CountsOverflowsOfPowers) {
    const std::vector<CountCase> cases = {
        {"10^1000", 0, kBig, 1, 0},   // exponent times ln(base) reaches 1000
        {"t^1001", -10, -kBig, 1, 0}, // odd whole exponent: the magnitude is negated
        {"t^1000", -10, kBig, 1, 0},
        {"t^t", 1000, kBig, 1, 0},        // a variable exponent overflows the same way
        {"x^0.5", -4, 0, 0, 1},           // a fractional exponent of a negative base
        {"t^3000000000", -1, 0, 0, 1},    // an exponent beyond 32 bits is no whole number
        {"t^(-2147483649)", -1, 0, 0, 0}, // a sum in brackets: "^", nothing counted
        {"exp(1000)+sinh(5000)", 0, 2 * kBig, 0, 0},
        {"t^434", 10, std::exp(434 * std::log(opaque(10))), 0, 0}, // just below the limit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        resetOverflowCounters();
        EXPECT_EQ(value(c.text, c.t), c.expected);
        EXPECT_EQ(AppState.overflowCount[1], c.counter1);
        EXPECT_EQ(AppState.overflowCount[2], c.counter2);
    }
    // Counts add up over the evaluations of one generation.
    resetOverflowCounters();
    ASSERT_EQ(compileFormula("10^1000+t^0.5", f).code, 0);
    ASSERT_TRUE(checkVariables(f, "t"));
    for (int i = 0; i < 6; ++i)
        evaluateFormula(f, -1, 0, 0, 't', 'y', 'z');
    EXPECT_EQ(AppState.overflowCount[1], 6);
    EXPECT_EQ(AppState.overflowCount[2], 6);
}

TEST_F(Evaluator, CountersStopAtTheirLargestValue) {
    AppState.overflowCount[1] = std::numeric_limits<std::int32_t>::max();
    AppState.overflowCount[2] = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(value("10^1000+t^0.5", -1), kBig);
    EXPECT_EQ(AppState.overflowCount[1], std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(AppState.overflowCount[2], std::numeric_limits<std::int32_t>::max());
}

TEST_F(Evaluator, ConstantExponentNeedsTheVariablesCheck) {
    ASSERT_EQ(compileFormula("x^2", f).code, 0);
    EXPECT_EQ(evaluateFormula(f, -3, 0, 0, 'x', 'y', 'z'), 0.0L); // still '^'
    ASSERT_TRUE(checkVariables(f, "xy"));
    EXPECT_NEAR(evaluateFormula(f, -3, 0, 0, 'x', 'y', 'z'), 9.0L, 1e-16L);
}

TEST_F(Evaluator, VariablesAreSetInOrder) {
    ASSERT_EQ(compileFormula("x+10y+100z", f).code, 0);
    EXPECT_EQ(evaluateFormula(f, 1, 2, 3, 'x', 'y', 'z'), 321.0L);
    EXPECT_EQ(evaluateFormula(f, 1, 2, 3, 'x', 'x', 'z'), 302.0L); // the later letter wins
    EXPECT_EQ(evaluateFormula(f, 1, 2, 3, 'x', 0, 0), 1.0L);       // y and z stay 0
    // A letter may also replace a constant slot.
    ASSERT_EQ(compileFormula("2t", f).code, 0);
    EXPECT_EQ(evaluateFormula(f, 4, 5, 0, 't', 'b', 0), 20.0L);
}

TEST_F(Evaluator, FormulaWithoutTreeGivesZero) {
    EXPECT_EQ(evaluateFormula(f, 1, 2, 3, 't', 'y', 'z'), 0.0L);
    EXPECT_NE(compileFormula("sin(", f).code, 0);
    EXPECT_EQ(evaluateFormula(f, 1, 2, 3, 't', 'y', 'z'), 0.0L);
}

TEST_F(Evaluator, ValuesBeyondTheRangeFlowOn) {
    const long double inf = std::numeric_limits<long double>::infinity();
    EXPECT_EQ(value("exp(999)*exp(999)*exp(999)*exp(999)*exp(999)*exp(999)*exp(999)*exp(999)"
                    "*exp(999)*exp(999)*exp(999)*exp(999)",
                    0),
              inf);
    EXPECT_TRUE(std::isnan(value("sin(t)+t^2+arcsin(t)+sqrt(t)+ln(t)", std::nanl(""))));
    EXPECT_EQ(value("1/t", inf), 0.0L);
    EXPECT_EQ(value("t^2", -inf), kBig); // exp(2 ln inf) is replaced like any overflow
}

std::unique_ptr<FormulaNode> node(char op, std::unique_ptr<FormulaNode> left = nullptr,
                                  std::unique_ptr<FormulaNode> right = nullptr) {
    auto n = std::make_unique<FormulaNode>();
    n->op = op;
    n->left = std::move(left);
    n->right = std::move(right);
    return n;
}

// A hand-built tree of a shape the compiler never builds is walked instead.
TEST_F(Evaluator, WalksATreeItHasNoProgramFor) {
    f.setTree(node('+', node('t'), node('%'))); // no such operation: 0
    EXPECT_TRUE(f.program(formula::Binding::T).steps.empty());
    EXPECT_EQ(evaluateFormula(f, 7, 0, 0, 't', 'y', 'z'), 7.0L);
    EXPECT_EQ(evaluateT(f, 7), 7.0L);
    f.setTree(node('?', node('t'), node('t')));
    EXPECT_EQ(evaluateT(f, 7), 0.0L);
    f.setTree(nullptr);
    EXPECT_EQ(evaluateT(f, 7), 0.0L);
    EXPECT_EQ(evaluateXYZ(f, 7, 1, 2), 0.0L);
}

// The programs change with the tree: a tree replaced after compilation (even by one that the
// allocator places where the old one was) is evaluated as it is now.
TEST_F(Evaluator, ReplacedTreeRunsItsOwnProgram) {
    ASSERT_EQ(compileFormula("t^2+1", f).code, 0);
    ASSERT_TRUE(checkVariables(f, "t"));
    EXPECT_EQ(evaluateT(f, 3), 10.0L);
    f.setTree(node('t'));
    EXPECT_EQ(evaluateT(f, 3), 3.0L);
    EXPECT_EQ(evaluateFormula(f, 3, 0, 0, 't', 'y', 'z'), 3.0L);
    EXPECT_EQ(evaluateXY(f, 3, 4), 0.0L); // t is not given at a point
    f.setTree(node('*', node('t'), node('t')));
    EXPECT_EQ(evaluateT(f, 3), 9.0L);
    // A failed compilation empties the formula and its programs.
    EXPECT_NE(compileFormula("t+", f).code, 0);
    EXPECT_EQ(evaluateT(f, 3), 0.0L);
    for (auto b : {formula::Binding::T, formula::Binding::XY, formula::Binding::XYZ})
        EXPECT_TRUE(f.program(b).steps.empty());
}

// The slots and the tree of a compiled formula are read-only from outside: the programs,
// which hold the constants, cannot fall out of step with them (checked when this compiles).
static_assert(
    !std::is_assignable_v<decltype((std::declval<CompiledFormula&>().slots[1])), long double>);
static_assert(!std::is_assignable_v<FormulaSlots&, const FormulaSlots&>);
static_assert(!std::is_assignable_v<FormulaTree&, std::unique_ptr<FormulaNode>>);
static_assert(!std::is_assignable_v<FormulaTree&, FormulaTree&&>);
static_assert(!std::is_constructible_v<FormulaTree, FormulaTree&&>);
// A whole formula moves with its programs.
static_assert(std::is_move_constructible_v<CompiledFormula>);
static_assert(std::is_move_assignable_v<CompiledFormula>);
static_assert(
    std::is_same_v<decltype(std::declval<CompiledFormula&>().root.get()), const FormulaNode*>);

// Values next to the limits of the guards and of the whole powers, and beyond the range.
const long double kSpecial[] = {-1, 0, 1, -0.0L, 1.4e217L, -3e145L, 1e-300L, 2e30L,
                                std::numeric_limits<long double>::infinity(),
                                -std::numeric_limits<long double>::infinity(),
                                std::numeric_limits<long double>::quiet_NaN(), 1e4000L, -1e-4000L,
                                // the limits of the square and the cube, and k ln|a| = 1000
                                // for k = 2 (e^500)
                                0x1p721L, -0x1p721L, 0x1p480L, -0x1.fffffffffffffffep480L,
                                1.4035922178528374108e217L, -1.4035922178528374107e217L};
constexpr int kSpecialCount = static_cast<int>(std::size(kSpecial));

class ProgramAgreement : public Evaluator {
  protected:
    void TearDown() override {
        formula::jit::setEnabled(true);
        Evaluator::TearDown();
    }
    // `run` must be the walk of the tree with the variables l1..l3 set to v1..v3 (every other
    // variable 0), to the bit, with the same counts.
    void expectAgreement(const std::string& text, char l1, char l2, char l3, long double v1,
                         long double v2, long double v3, long double run) {
        const auto runCounts = AppState.overflowCount;
        resetOverflowCounters();
        long double table[26];
        std::copy(f.slots.begin(), f.slots.end(), table);
        for (auto [l, v] : {std::pair{l1, v1}, std::pair{l2, v2}, std::pair{l3, v3}})
            if (l) table[l - 'a'] = v;
        const long double walked = formula::evaluateTree(f.root.get(), table);
        ASSERT_TRUE(sameValue(run, walked)) << text << " at " << l1 << "=" << v1 << " " << l2 << "="
                                            << v2 << ": " << run << " vs " << walked;
        ASSERT_EQ(runCounts, AppState.overflowCount) << text;
        resetOverflowCounters();
    }
};

// The flattened programs of every binding, inline or out of line, give the same bits and the
// same counts as a walk of the tree.
TEST_F(ProgramAgreement, ProgramAgreesWithTheTreeWalk) {
    const std::vector<std::string> texts = {
        "t",
        "y",
        "z",
        "2*t+1",
        "t*t-3*t+2",
        "x^2+y^2-1",
        "sin(t)*cos(2t)+t^2",
        "exp(-t^2/2)",
        "sqrt(1+t^2)/(1+t)",
        "sin(cos(tan(t)))",
        "-t+1",
        "-t-2+t",
        "1-t",
        "1/t",
        "2/(t-1)",
        "t^t",
        "2^t",
        "(t+1)^(t-1)",
        "-(t+y)*(t-y)/(x+1)^3",
        "cot(t)+arcsin(t)+arccos(t)+arctan(t)+argch(t)+argth(t)+argsh(t)+abs(t)",
        "sh(t)+ch(t)+th(t)+ln(t)+sqr(t)+exp(t)+tg(t)",
        "t^0.5-y^pi+x^3",
        "((((t+1)*2-3)/4)^2)",
        "1/(1/(1/(t-1)))",
        "x^3-3*x*y^2-1",
        "(x^2+y^2)^2-2*(x^2-y^2)",
        "t^64+t^63-t^33/t^7",
        "(t+1)^3/(t-1)^2",
        "0.1*t+pi-t/0.3+2^0.5",
        "-t^2+z^3*y",
        "(t+1)*((t+2)*((t+3)*((t+4)*((t+5)*((t+6)*((t+7)*((t+8)*((t+9)*(t+10)))))))))",
        "t^t+t^y+x^z",
    };
    // With the machine code of the arithmetic programs, and with the runner alone.
    for (bool machineCode : {true, false}) {
        formula::jit::setEnabled(machineCode);
        std::mt19937_64 rng(12345);
        std::uniform_real_distribution<double> u(-4, 4);
        for (const auto& text : texts) {
            ASSERT_EQ(compileFormula(text, f).code, 0) << text;
            ASSERT_FALSE(f.program(formula::Binding::T).steps.empty()) << text;
            for (bool marked : {false, true}) {
                if (marked) checkVariables(f, "xyzt");
                for (int i = 0; i < 200; ++i) {
                    const long double t = i < kSpecialCount ? kSpecial[i] : u(rng);
                    const long double y =
                        i < kSpecialCount ? kSpecial[kSpecialCount - 1 - i] : u(rng);
                    const long double z = u(rng);
                    expectAgreement(text, 't', 0, 0, t, 0, 0, evaluateT(f, t));
                    expectAgreement(text, 'x', 'y', 0, t, y, 0, evaluateXY(f, t, y));
                    expectAgreement(text, 'x', 'y', 'z', t, y, z, evaluateXYZ(f, t, y, z));
                    expectAgreement(text, 't', 0, 0, t, 0, 0,
                                    evaluateFormula(f, t, 0, 0, 't', 'y', 'z'));
                    expectAgreement(text, 'x', 'y', 'z', t, y, z,
                                    evaluateFormula(f, t, y, z, 'x', 'y', 'z'));
                    if (::testing::Test::HasFatalFailure()) return;
                }
            }
        }
    }
}

} // namespace
