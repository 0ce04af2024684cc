#include <string>
#include <vector>

#include "common/fixture.h"
#include "formula/formula.h"
#include "formula_helpers.h"

namespace {

using VariablesCheck = TrazolaTest;

struct CheckCase {
    std::string text;
    std::string allowed;
    bool ok;
    std::string tree; // after the check: powers with a constant exponent are '$'
};

TEST_F(VariablesCheck, AcceptsOnlyTheAllowedVariablesAndMarksConstantPowers) {
    const std::vector<CheckCase> cases = {
        {"t*x", "t", false, "*(t,x)"},
        {"sin(t)^2", "t", true, "$(B(t),b)"},
        {"x^t", "xy", false, "^(x,t)"},
        {"s*t", "t", false, "*(s,t)"},
        // The parameters p, q, r are allowed whatever the kind, and a power by one is a power
        // by a constant.
        {"p*t", "t", true, "*(p,t)"},
        {"q*x+r*y", "xy", true, "+(*(q,x),*(r,y))"},
        {"t^p", "t", true, "$(t,p)"},
        {"p^t", "t", true, "^(p,t)"},
        {"x^(-q)", "xy", true, "^(x,#(q))"},
        {"r", "", true, "r"},
        {"2^x", "xy", true, "^(b,x)"},
        {"x^pi", "xy", true, "$(x,a)"},
        {"x^(2)", "xy", true, "$(x,b)"},     // brackets make no node
        {"x^(-2)", "xy", true, "^(x,#(b))"}, // a minus sign makes the exponent no leaf
        {"x^(1+1)", "xy", true, "^(x,+(b,c))"},
        {"2^3^2", "t", true, "$($(b,c),d)"},
        {"x^2+y^2+z^2", "xyz", true, "+(+($(x,b),$(y,c)),$(z,d))"},
        {"z", "xy", false, "z"},
        {"pi*2", "", true, "*(a,b)"},
        // The walk stops at the first variable not allowed: later powers keep '^'.
        {"x*t^2", "t", false, "*(x,^(t,b))"},
        {"t^2*x", "t", false, "*($(t,b),x)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " against \"" + c.allowed + "\"");
        CompiledFormula f;
        ASSERT_EQ(compileFormula(c.text, f).code, 0);
        EXPECT_EQ(checkVariables(f, c.allowed), c.ok);
        EXPECT_EQ(treeText(f.root.get()), c.tree);
    }
    EXPECT_TRUE(boxes.empty()); // the check shows nothing itself
}

TEST_F(VariablesCheck, EveryVariableLetterIsChecked) {
    for (char v = 'p'; v <= 'z'; ++v) {
        CompiledFormula f;
        ASSERT_EQ(compileFormula(std::string(1, v), f).code, 0);
        EXPECT_TRUE(checkVariables(f, std::string(1, v)));
        // A parameter is allowed everywhere; every other letter only where it is given.
        const bool parameter = v >= 'p' && v <= 'r';
        EXPECT_EQ(checkVariables(f, v == 't' ? "xyz" : "t"), parameter) << v;
        EXPECT_EQ(checkVariables(f, ""), parameter) << v;
    }
    CompiledFormula empty; // no tree: nothing to refuse
    EXPECT_TRUE(checkVariables(empty, "t"));
}

} // namespace
