#include <limits>
#include <string>
#include <vector>

#include "common/fixture.h"
#include "formula/formula.h"
#include "formula/internal.h"
#include "formula_helpers.h"
#include "platform/text.h"
#include "state/errors.h"

namespace {

class Compiler : public TrazolaTest {
  protected:
    CompiledFormula f;
    CompileResult compile(const std::string& text) { return compileFormula(text, f); }
};

std::string repeat(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i)
        r += s;
    return r;
}

struct CodeCase {
    std::string text;
    ErrorCode code;
};

// Every rejected text is a pair (text, code); the checks run stage by stage, in text order.
const std::vector<CodeCase> kRejected = {
    // Stage 1: nothing to compile, characters not allowed, brackets, length.
    {"", kNothingMeaningful},
    {"   ", kNothingMeaningful},
    {"+", kNothingMeaningful},
    {" + +", kNothingMeaningful},
    {"x+#", kForbiddenCharacter},
    {"x%2", kForbiddenCharacter},
    {"\xf1", kForbiddenCharacter},  // n-tilde
    {"X\xc9", kForbiddenCharacter}, // E-acute: only a..z are letters
    {"x\ty", kForbiddenCharacter},
    {"x=1", kForbiddenCharacter},
    {std::string("x\0y", 3), kForbiddenCharacter},
    {"(x+1", kParentheses},
    {"x+1)", kParentheses},
    {"sin(x))+(", kParentheses},
    {"x)+(x", kParentheses}, // reading stops at the first negative depth
    {"[x+1}}", kParentheses},
    {"t" + repeat("+t", 127), kFormulaTooLong},     // 255 characters, normalised beyond 253
    {"11" + repeat("+t", 126), kFormulaTooLong},    // 254 normalised characters
    {"11" + repeat(" + t", 126), kFormulaTooLong},  // the same: blanks are not written
    {"(" + repeat("t+", 130) + "t)", kParentheses}, // cut at the limit with a bracket open
    {"%" + repeat("(", 300), kForbiddenCharacter},  // the first failure decides
    // Stage 2: numbers, letters, constants, length.
    {"1.2.3", kBadNumber},
    {"1.", kBadNumber},
    {".5", kBadNumber},
    {"x.5", kBadNumber},
    {"x+" + std::string(32, '7'), kBadNumber},
    {"e", kBadFunction},
    {"a", kBadFunction},
    {"sinx", kBadFunction},
    {"sin2x", kBadFunction},
    {"sin", kBadFunction},
    {"cos 2", kBadFunction},
    {"sin x", kBadFunction},
    {"p i", kBadFunction},     // a blank before a letter makes a product: P*I
    {"s in(t)", kBadFunction}, // S*IN(T): IN is no function, I and N are no variables
    {"xi", kBadFunction},
    {"pii", kBadFunction},
    {"sech(x)", kBadFunction}, // CH is found, S is a variable, E is not
    {"1+2+3+4+5+6+7+8+9+10+11+12+13+14+15", kTooManyConstants},
    {"1+2+3+4+5+6+7+8+9+10+11+12+13+14+1.5.", kBadNumber}, // a bad 15th number is a bad number
    {"1+2+3+4+5+6+7+8+9+10+11+12+13+14+a", kBadFunction},
    {repeat("x", 129), kFormulaTooLong}, // 257 characters once tokenised
    {repeat("x", 200) + "+e", kFormulaTooLong},
    // Stage 3: syntax.
    {"()", kNotUnderstood},
    {"x+", kNotUnderstood},
    {"*x", kNotUnderstood},
    {"x^-2", kNotUnderstood},
    {"2*-3", kNotUnderstood},
    {"-", kNotUnderstood},
    {"x()", kNotUnderstood},
    {"x//y", kNotUnderstood},
    {"x***2", kNotUnderstood},
    {"sin()", kNotUnderstood},
    {"(x)-", kNotUnderstood},
    {"-(-)", kNotUnderstood},
    {"x+(*y)", kNotUnderstood},
};

TEST_F(Compiler, RejectsEachFaultWithItsCodeAndOneBox) {
    for (const auto& c : kRejected) {
        SCOPED_TRACE("text: " + c.text);
        boxes.clear();
        ASSERT_EQ(compile("t").code, 0); // a tree to be released by the failure
        const CompileResult r = compile(c.text);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(f.root, nullptr);
        EXPECT_TRUE(f.program(formula::Binding::T).steps.empty());
        EXPECT_EQ(r.message, formula::compilerMessage(c.code));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, platform::fromWin1252(errorText(c.code)));
    }
}

TEST_F(Compiler, MessagesAreTheCompilersOwnTexts) {
    const std::vector<std::pair<ErrorCode, const char*>> messages = {
        {kBadNumber, "Hay un número mal escrito o es demasiado largo."},
        {kForbiddenCharacter, "Ha usado algún carácter no permitido."},
        {kBadFunction, "Ha escrito mal alguna función o variable."},
        {kParentheses, "Repase, por favor, los paréntesis."},
        {kTooManyConstants, "No puedo digerir tantas constantes."},
        {kNotUnderstood, "Hay un defecto de sintaxis en la fórmula."},
        {kCannotAnalyse, "Lo siento: no entiendo la fórmula."},
        {kFormulaTooLong, "Es una expresión demasiado larga."},
        {kNothingMeaningful, "No ha escrito nada significativo."},
    };
    for (const auto& [code, utf8] : messages) {
        const std::string expected = platform::toWin1252(QString::fromUtf8(utf8));
        EXPECT_EQ(formula::compilerMessage(code), expected) << code;
        EXPECT_LE(expected.size(), 63u);
    }
    // Codes without a message, inside and outside the table, give an empty text.
    for (int code : {0, 1, 8, 20, 30, 31, 128, -1, -1000, int{INT16_MAX}, int{INT16_MIN}})
        EXPECT_TRUE(formula::compilerMessage(static_cast<ErrorCode>(code)).empty()) << code;
}

TEST_F(Compiler, KeywordTableHoldsTheFortyTwoNamesInOrder) {
    const auto table = formula::keywordTable();
    ASSERT_EQ(table.size(), 42u);
    EXPECT_STREQ(table[0].name, "COS");
    EXPECT_STREQ(table[16].name, "ARCSEN");
    EXPECT_STREQ(table[41].name, "ARGCOSH");
    EXPECT_EQ(table[41].code, 'P');
    for (const auto& k : table)
        EXPECT_LE(std::strlen(k.name), 7u) << k.name;
    EXPECT_EQ(formula::lookupFunction("SEN"), 'B');
    EXPECT_EQ(formula::lookupFunction("SE"), 0);  // whole names only
    EXPECT_EQ(formula::lookupFunction("sin"), 0); // names are looked up in upper case
}

struct TreeCase {
    std::string text;
    std::string tree;
};

// Accepted texts and the tree they give: implicit products, brackets, signs, associativity,
// function names and the constants in their slots.
const std::vector<TreeCase> kTrees = {
    {"t", "t"},
    {"2x", "*(b,x)"},
    {"x 2", "*(x,b)"},
    {"x2", "*(x,b)"},
    {"2 3", "*(b,c)"},
    {"xy", "*(x,y)"},
    {"x y", "*(x,y)"},
    {"(x+1)(x-1)", "*(+(x,b),-(x,c))"},
    {"2(x)", "*(b,x)"},
    {"x(x+1)", "*(x,+(x,b))"},
    {"(x)(y)", "*(x,y)"},
    {"3(x+1)", "*(b,+(x,c))"},
    {"x**2", "^(x,b)"},
    {"-x+1", ">(x,b)"},
    {"-x-1+y", "+(<(x,b),y)"},
    {"-x", "#(x)"},
    {"+x", "x"},
    {"-x^2", "#(^(x,b))"},
    {"-x*y", "#(*(x,y))"},
    {"x*(-3)", "*(x,#(b))"},
    {"{x+1}/[2,5]", "/(+(x,b),c)"},
    {"x-y+z", "+(-(x,y),z)"},
    {"x/y*z", "*(/(x,y),z)"},
    {"2^3^2", "^(^(b,c),d)"},
    {"8/2/2", "/(/(b,c),d)"},
    {"2x^2", "*(b,^(x,c))"},
    {"xsin(x)", "*(x,B(x))"},
    {"tsqrt(t)", "*(t,E(t))"},
    {"pisin(t)", "*(a,B(t))"},
    {"pit", "*(a,t)"},
    {"2pi", "*(b,a)"},
    {"ppi", "*(p,a)"},
    {"xyz(t)", "*(*(*(x,y),z),t)"},
    {"x(t)", "*(x,t)"},
    {"SiN(X)", "B(x)"},
    {"sen(t)", "B(t)"},
    {"arcsen(x)", "K(x)"},
    {"asin(x)", "K(x)"},
    {"ln(x)", "F(x)"},
    {"log(x)", "F(x)"},
    {"sqr(t)", "D(t)"},
    {"sqrt(t)", "E(t)"},
    {"tcos(t)", "*(t,A(t))"},
    {"arccosh(t)", "P(t)"},
    {"targcosh(t)", "*(t,P(t))"},
    {"xarcsinh(t)", "*(x,R(t))"},
    {"tth(t)", "*(t,J(t))"},
    {"cotan(t)+cot(t)+cotg(t)", "+(+(O(t),O(t)),O(t))"},
    {"exp(1)", "C(b)"},
    {"t\\2", "/(t,b)"},
    {"sin(cos(tan(t)))", "B(A(G(t)))"},
    // A closing bracket followed by a letter or a digit is a product too.
    {"sin(t)cos(t)", "*(B(t),A(t))"},
    {"(t+1)t", "*(+(t,b),t)"},
    {"(t+1)2", "*(+(t,b),c)"},
    {"(t+1) 2", "*(+(t,b),c)"},
    {"(x)pi", "*(x,a)"},
};

TEST_F(Compiler, BuildsTheTreeOfEachText) {
    for (const auto& c : kTrees) {
        SCOPED_TRACE("text: " + c.text);
        const CompileResult r = compile(c.text);
        ASSERT_EQ(r.code, 0);
        EXPECT_TRUE(r.message.empty());
        EXPECT_EQ(treeText(f.root.get()), c.tree);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Compiler, NamesEveryFunctionOfTheTable) {
    for (const auto& k : formula::keywordTable()) {
        ASSERT_EQ(compile(std::string(k.name) + "(t)").code, 0) << k.name;
        EXPECT_EQ(treeText(f.root.get()), std::string(1, k.code) + "(t)") << k.name;
    }
}

TEST_F(Compiler, StoresPiAndTheNumbersInTextOrder) {
    ASSERT_EQ(compile("3x+4,25y-0.5+pi").code, 0);
    EXPECT_EQ(f.slots[0], 3.14159265358979323846264338327950288L);
    EXPECT_EQ(f.slots[1], 3.0L);
    EXPECT_EQ(f.slots[2], 4.25L);
    EXPECT_EQ(f.slots[3], 0.5L);
    EXPECT_EQ(f.slots[4], 0.0L);
    ASSERT_EQ(compile("1'5").code, 0);
    EXPECT_EQ(f.slots[1], 1.5L);
    // Fourteen numbers fill b..o; pi takes no constant slot.
    ASSERT_EQ(compile("pi+1+2+3+4+5+6+7+8+9+10+11+12+13+14").code, 0);
    EXPECT_EQ(f.slots[14], 14.0L);
    // 31 digits are accepted and read exactly rounded.
    ASSERT_EQ(compile(std::string(31, '9')).code, 0);
    EXPECT_EQ(f.slots[1], 9999999999999999999999999999999.0L);
    ASSERT_EQ(compile("0.1").code, 0);
    EXPECT_EQ(f.slots[1], 0.1L);
}

TEST_F(Compiler, LongTextsAtTheirLimits) {
    // 253 normalised characters are accepted.
    const std::string sum = std::string("t").append(repeat("+t", 126));
    ASSERT_EQ(compile(sum).code, 0);
    EXPECT_EQ(evaluateFormula(f, 1, 0, 0, 't', 'y', 'z'), 127.0L);
    // 128 variable letters make exactly 255 tokenised characters.
    ASSERT_EQ(compile(repeat("x", 128)).code, 0);
    EXPECT_EQ(evaluateFormula(f, 1, 0, 0, 'x', 'y', 'z'), 1.0L);
    EXPECT_EQ(evaluateFormula(f, 2, 0, 0, 'x', 'y', 'z'), std::ldexp(1.0L, 128));
    // A factor far longer than 63 characters is compiled whole.
    const std::string arg = std::string("t").append(repeat("+t", 60));
    ASSERT_EQ(compile("sin(" + arg + ")").code, 0);
    const volatile long double half61 = 30.5L; // 61 halves, added exactly
    EXPECT_EQ(evaluateFormula(f, 0.5L, 0, 0, 't', 'y', 'z'), std::sin(half61));
    // A run of more than 63 letters keeps all of them, a function name at its end too.
    ASSERT_EQ(compile(repeat("x", 70) + "sin(t)").code, 0);
    const volatile long double one = 1;
    EXPECT_EQ(evaluateFormula(f, 2, 1, 0, 'x', 't', 'z'), std::ldexp(std::sin(one), 70));
}

TEST_F(Compiler, ANewCompilationReplacesTheOldTree) {
    ASSERT_EQ(compile("t+1").code, 0);
    EXPECT_EQ(evaluateFormula(f, 2, 0, 0, 't', 'y', 'z'), 3.0L);
    ASSERT_EQ(compile("t*5").code, 0);
    EXPECT_EQ(evaluateFormula(f, 2, 0, 0, 't', 'y', 'z'), 10.0L);
    EXPECT_NE(compile("t+").code, 0);
    EXPECT_EQ(f.root, nullptr);
    EXPECT_EQ(evaluateFormula(f, 2, 0, 0, 't', 'y', 'z'), 0.0L);
}

TEST_F(Compiler, WorksWithoutExplicitTableSetUp) {
    // The tables are built on first use; setting them up again changes nothing.
    initCompilerTables();
    initCompilerTables();
    ASSERT_EQ(compile("cosh(t)").code, 0);
    EXPECT_EQ(treeText(f.root.get()), "I(t)");
}

} // namespace
