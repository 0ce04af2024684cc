// The function library as the user types it: every name of the keyword table with its value,
// both sides of every guard, the sign nodes, and the powers at their overflow limit.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "common/fixture.h"
#include "formula/fast.h"
#include "formula/internal.h"
#include "formula_helpers.h"

namespace {

long double above(long double x) {
    return std::nextafter(x, std::numeric_limits<long double>::infinity());
}
long double below(long double x) {
    return std::nextafter(x, -std::numeric_limits<long double>::infinity());
}

class Library : public TrazolaTest {
  protected:
    CompiledFormula f;
    // `text` compiled and checked as an entry dialog of one parameter does, at t.
    long double at(const std::string& text, long double t) {
        EXPECT_EQ(compileFormula(text, f).code, 0) << text;
        EXPECT_TRUE(checkVariables(f, "t")) << text;
        // The general entry gives the same value and the same counts as the generators' one.
        const auto before = AppState.overflowCount;
        const long double general = evaluateFormula(f, t, 0, 0, 't', 'y', 'z');
        const auto counted = AppState.overflowCount;
        AppState.overflowCount = before;
        const long double v = evaluateT(f, t);
        EXPECT_TRUE(sameValue(v, general)) << text;
        EXPECT_EQ(AppState.overflowCount, counted) << text;
        return v;
    }
};

struct NameCase {
    const char* name;
    long double t;
    long double expected; // the function's value at t, from the platform's own functions
};

// Each of the 42 names with the value of its function at one point. The points are chosen so
// that no two functions share a value there.
std::vector<NameCase> nameCases() {
    const long double h = opaque(0.5L), w = opaque(1.5L);
    const long double cosv = std::cos(h), sinv = std::sin(h), expv = std::exp(h);
    const long double sqr = 0.25L, sqrtv = std::sqrt(h), lnv = std::log(h), tanv = std::tan(h);
    const long double sh = std::sinh(h), ch = std::cosh(h), th = std::tanh(h);
    const long double asn = std::asin(h), acs = std::acos(h), atn = std::atan(h);
    const long double cot = 1 / std::tan(h), ach = std::acosh(w), ath = std::atanh(h);
    const long double ash = std::asinh(h);
    return {
        {"COS", h, cosv},    {"SIN", h, sinv},    {"SEN", h, sinv},    {"EXP", h, expv},
        {"SQR", h, sqr},     {"SQRT", h, sqrtv},  {"LN", h, lnv},      {"LOG", h, lnv},
        {"TG", h, tanv},     {"TAN", h, tanv},    {"SH", h, sh},       {"SINH", h, sh},
        {"CH", h, ch},       {"COSH", h, ch},     {"TH", h, th},       {"TANH", h, th},
        {"ARCSEN", h, asn},  {"ASEN", h, asn},    {"ARCSIN", h, asn},  {"ASIN", h, asn},
        {"ARCCOS", h, acs},  {"ACOS", h, acs},    {"ARCOS", h, acs},   {"ARCTG", h, atn},
        {"ARCTAN", h, atn},  {"ATAN", h, atn},    {"ABS", -h, h},      {"COTG", h, cot},
        {"COTAN", h, cot},   {"COT", h, cot},     {"ARGCH", w, ach},   {"ACOSH", w, ach},
        {"ARCCOSH", w, ach}, {"ARCTANH", h, ath}, {"ARGTANH", h, ath}, {"ARGTH", h, ath},
        {"ATANH", h, ath},   {"ARCSINH", h, ash}, {"ASINH", h, ash},   {"ARGSH", h, ash},
        {"ARGSINH", h, ash}, {"ARGCOSH", w, ach},
    };
}

TEST_F(Library, EveryFunctionNameGivesItsFunction) {
    const auto cases = nameCases();
    ASSERT_EQ(cases.size(), formula::keywordTable().size());
    for (const auto& c : cases) {
        std::string lower = c.name;
        for (char& ch : lower)
            ch = static_cast<char>(ch - 'A' + 'a');
        for (const std::string& name : {std::string(c.name), lower}) {
            SCOPED_TRACE(name);
            const long double v = at(name + "(t)", c.t);
            EXPECT_NEAR(v, c.expected, 1e-18L * std::fabs(c.expected)) << v;
        }
    }
}

struct GuardCase {
    std::string text;
    long double t;
    long double expected;      // NaN: computed (finite, not a substitute)
    long double tolerance = 0; // relative; 0: the very value
};

const long double kComputed = std::numeric_limits<long double>::quiet_NaN();

// Every guard and substitute value: the edge cases of the language, the mathematical value
// next to each guard, and both sides of each threshold (the substitute on one side, the
// computed value on the other).
TEST_F(Library, GuardsGiveTheirSubstitutesAndTheValuesBesideThem) {
    const long double cotMin = 1e-500L, trigMax = 1e7L, expMax = 1000;
    const std::vector<GuardCase> cases = {
        // The edge cases and the values next to them.
        {"1/0", 0, kBig, 0},
        {"-1/0", 0, -kBig, 0},
        {"0/0", 0, 0, 0},
        {"1/(t-t)", 5, kBig, 0},
        {"1/t", 4, 0.25L, 0},
        {"ln(0)", 0, -11356, 0},
        {"ln(-5)", 0, -11356, 0},
        {"log(1)", 0, 0, 0},
        {"ln(t)", 2, std::numbers::ln2_v<long double>, 1e-18L},
        {"sqrt(-1)", 0, 0, 0},
        {"sqrt(0)", 0, 0, 0},
        {"sqrt(2)", 0, std::numbers::sqrt2_v<long double>, 0},
        {"exp(1000)", 0, kBig, 0},
        {"exp(999.9)", 0, std::exp(opaque(999.9L)), 0},
        {"exp(-100000)", 0, 0, 0},
        {"exp(1)", 0, std::numbers::e_v<long double>, 1e-18L},
        {"sin(20000000)", 0, 0, 0},
        {"sin(10000001)", 0, 0, 0},
        {"sin(10000000)", 0, std::sin(opaque(1e7L)), 0},
        {"cos(10000000)", 0, std::cos(opaque(1e7L)), 0},
        {"cos(-10000001)", 0, 0, 0},
        {"tan(100000000)", 0, 0, 0},
        {"tan(1)", 0, std::tan(1.0L), 1e-18L},
        {"cot(0)", 0, kBig, 0},
        {"cot(t)", 1e-600L, kBig, 0},
        {"cot(t)", -1e-600L, -kBig, 0},
        {"cot(100000000)", 0, std::cos(1e8L) / std::sin(1e8L), 1e-15L},
        {"cot(1)", 0, 1 / std::tan(1.0L), 1e-18L},
        {"arcsin(1)", 0, kPi / 2, 0},
        {"arcsin(-3)", 0, -kPi / 2, 0},
        {"arcsin(0.5)", 0, kPi / 6, 1e-18L},
        {"arccos(1)", 0, 0, 0},
        {"arccos(-1)", 0, kPi, 0},
        {"arccos(0)", 0, kPi / 2, 1e-18L},
        {"arccos(-0.5)", 0, 2 * kPi / 3, 1e-18L},
        {"arctan(1)", 0, kPi / 4, 1e-18L},
        {"acosh(0.5)", 0, 0, 0},
        {"acosh(1)", 0, 0, 0},
        {"acosh(2)", 0, std::acosh(2.0L), 1e-18L},
        {"atanh(2)", 0, kBig, 0},
        {"atanh(-2)", 0, -kBig, 0},
        {"atanh(1)", 0, 1151.6391L, 1e-4L},
        {"atanh(-1)", 0, -1151.2925L, 1e-4L},
        {"atanh(0.5)", 0, std::atanh(0.5L), 1e-18L},
        {"asinh(1)", 0, std::asinh(1.0L), 1e-18L},
        {"sinh(1000)", 0, kBig, 0},
        {"cosh(1000)", 0, kBig, 0},
        {"sinh(1)", 0, std::sinh(1.0L), 1e-18L},
        {"cosh(1)", 0, std::cosh(1.0L), 1e-18L},
        {"tanh(1)", 0, std::tanh(1.0L), 1e-18L},
        {"abs(-3)+sqr(3)", 0, 12, 0},
        {"t^2", -3, 9, 1e-17L},
        {"t^3", -2, -8, 1e-17L},
        {"t^(1+1)", -3, 0, 0},
        {"t^t", -2, 0, 0},
        {"0^2", 0, 0, 0},
        {"2^0", 0, 1, 0},
        {"2^10", 0, 1024, 1e-15L},
        {"2^3^2", 0, 64, 1e-16L},
        {"t^2147483647", -1, -1, 0},
        {"t^pi", 2, std::pow(2.0L, kPi), 1e-17L},
        // Both sides of each threshold.
        {"exp(t)", expMax, kBig},
        {"exp(t)", below(expMax), kComputed},
        {"sinh(t)", expMax, kBig},
        {"sinh(t)", below(expMax), kComputed},
        {"cosh(t)", expMax, kBig},
        {"cosh(t)", below(expMax), kComputed},
        {"sin(t)", trigMax, kComputed},
        {"sin(t)", above(trigMax), 0},
        {"cos(t)", -trigMax, kComputed},
        {"cos(t)", below(-trigMax), 0},
        {"tan(t)", trigMax, kComputed},
        {"tan(t)", above(trigMax), 0},
        {"tan(t)", below(-trigMax), 0},
        {"cot(t)", cotMin, kBig}, // tan t is t here
        {"cot(t)", -cotMin, -kBig},
        {"cot(t)", above(cotMin), 1 / above(cotMin)},
        {"cot(t)", below(-cotMin), 1 / below(-cotMin)},
        {"1/t", 0, kBig}, // division: only an exact zero is replaced
        {"1/t", -0.0L, kBig},
        {"-1/t", 0, -kBig},
        {"1/t", 1e-4000L, 1e4000L},
        {"1/t", std::numeric_limits<long double>::denorm_min(),
         std::numeric_limits<long double>::infinity()},
        {"sqrt(t)", below(0.0L), 0},
        {"sqrt(t)", 0, 0},
        {"ln(t)", 0, -11356},
        {"ln(t)", std::numeric_limits<long double>::denorm_min(), kComputed},
        {"arcsin(t)", 1, kPi / 2},
        {"arcsin(t)", below(1.0L), kComputed},
        {"arccos(t)", -1, kPi},
        {"arccos(t)", above(-1.0L), kComputed},
        {"acosh(t)", below(1.0L), 0},
        {"acosh(t)", 1, 0},
        {"atanh(t)", above(1.0L), kBig},
        {"atanh(t)", below(-1.0L), -kBig},
        {"atanh(t)", 1, kComputed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " at " + std::to_string(static_cast<double>(c.t)));
        const long double v = at(c.text, c.t);
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isfinite(v)) << v;
            EXPECT_NE(std::fabs(v), kBig);
            EXPECT_NE(v, 0.0L);
        } else if (c.tolerance == 0) {
            EXPECT_TRUE(sameValue(v, c.expected)) << v;
        } else {
            EXPECT_NEAR(v, c.expected, c.tolerance * std::max(1.0L, std::fabs(c.expected)));
        }
    }
    EXPECT_EQ(AppState.overflowCount[1], 0);
    EXPECT_EQ(AppState.overflowCount[2], 0);
}

TEST_F(Library, ArccosLiesInItsRangeForTinyNegativeArguments) {
    // A negative a above -TINY has a + TINY >= 0: pi/2 and not 3 pi/2.
    for (long double t : {-1e-1001L, -1e-1000L, -0.0L, 0.0L, -1e-999L, -1e-300L, -1e-20L}) {
        SCOPED_TRACE(static_cast<double>(t));
        const long double v = at("arccos(t)", t);
        EXPECT_NEAR(v, kPi / 2, 1e-18L);
    }
    // Ordinary negative arguments keep their value.
    EXPECT_NEAR(at("arccos(t)", -0.5L), 2 * kPi / 3, 1e-18L);
    EXPECT_NEAR(at("arccos(t)", below(0.0L) * 1e4900L), kPi / 2, 1e-18L);
}

TEST_F(Library, SignNodesComputeTheirValues) {
    ASSERT_EQ(compileFormula("-x+1", f).code, 0);
    EXPECT_EQ(treeText(f.root.get()), ">(x,b)");
    EXPECT_EQ(evaluateXY(f, 3, 0), -2.0L);
    EXPECT_EQ(evaluateFormula(f, 3, 0, 0, 'x', 'y', 'z'), -2.0L);
    ASSERT_EQ(compileFormula("-x-1", f).code, 0);
    EXPECT_EQ(treeText(f.root.get()), "<(x,b)");
    EXPECT_EQ(evaluateXY(f, 3, 0), -4.0L);
    // The same nodes over subtrees on both sides (not a leaf and a constant).
    ASSERT_EQ(compileFormula("-(x*y)+y/2", f).code, 0);
    EXPECT_EQ(f.root->op, '>');
    EXPECT_EQ(evaluateXY(f, 3, 4), -10.0L);
    ASSERT_EQ(compileFormula("-(x*y)-y/2", f).code, 0);
    EXPECT_EQ(f.root->op, '<');
    EXPECT_EQ(evaluateXY(f, 3, 4), -14.0L);
}

// The least t near `start` with p(t) >= 1000, for a p that grows with t: p(below(t)) < 1000.
template <typename P> long double thresholdOf(long double start, P p) {
    long double t = start;
    for (int i = 0; i < 100000 && p(t) < 1000; ++i)
        t = above(t);
    for (int i = 0; i < 100000 && p(below(t)) >= 1000; ++i)
        t = below(t);
    return t;
}

// The power is BIG from exponent x ln(base) = 1000 on, and computed just below.
TEST_F(Library, PowersOverflowFromExactlyOneThousand) {
    // A variable exponent: a^b with b ln(a + TINY) exactly 1000.
    const long double a = opaque(3);
    const long double lnA = std::log(a);
    const long double b = thresholdOf(1000 / lnA, [&](long double e) { return e * lnA; });
    ASSERT_EQ(b * lnA, 1000); // exactly 1000
    ASSERT_EQ(compileFormula("x^y", f).code, 0);
    ASSERT_TRUE(checkVariables(f, "xy"));
    resetOverflowCounters();
    EXPECT_EQ(evaluateXY(f, a, b), kBig);
    EXPECT_EQ(AppState.overflowCount[1], 1);
    const long double justBelow = evaluateXY(f, a, below(b));
    EXPECT_GT(justBelow, 1e434L);
    EXPECT_TRUE(std::isfinite(justBelow));
    EXPECT_EQ(AppState.overflowCount[1], 1);

    // A whole constant exponent: 2 ln|x| reaching 1000, near x = e^500, in the binade where
    // the logarithm decides; the sign of an odd power of a negative base is kept.
    const long double m =
        thresholdOf(std::exp(opaque(500)), [](long double x) { return 2 * std::log(x); });
    ASSERT_GE(2 * std::log(m), 1000);
    ASSERT_LT(2 * std::log(below(m)), 1000);
    resetOverflowCounters();
    EXPECT_EQ(at("t^2", m), kBig);
    EXPECT_EQ(at("t^2", -m), kBig);
    EXPECT_EQ(AppState.overflowCount[1], 2);
    const long double square = at("t^2", below(m));
    EXPECT_EQ(square, below(m) * below(m)); // the product, not exp(2 ln m)
    EXPECT_EQ(AppState.overflowCount[1], 2);

    // Where the binary exponent decides: 2^720 squared is exact, 2^723 squared overflows.
    resetOverflowCounters();
    EXPECT_EQ(at("t^2", std::ldexp(1.0L, 720)), std::ldexp(1.0L, 1440));
    EXPECT_EQ(at("t^3", -std::ldexp(1.0L, 481)), -kBig);
    EXPECT_EQ(at("t^64", std::ldexp(1.0L, 22)), std::ldexp(1.0L, 1408));
    EXPECT_EQ(at("t^64", std::ldexp(1.0L, 23)), kBig);
    EXPECT_EQ(AppState.overflowCount[1], 2);
    // The exponent beyond 64 keeps the logarithmic form, with the same limit.
    EXPECT_EQ(at("t^65", -std::ldexp(1.0L, 23)), -kBig);
    EXPECT_EQ(AppState.overflowCount[1], 3);
}

} // namespace
