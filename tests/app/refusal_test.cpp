// "Aceptar" refused in the three entry dialogs: the dialog stays open, one box shows the
// error of the first field that fails (if it has one), the field that caused it has the focus with
// its text selected, the formula texts are kept for the next opening (not as the curve's), and
// nothing is computed.
#include "main_fixture.h"

#include "app/entrydialogs.h"
#include "platform/text.h"
#include "state/errors.h"
#include "state/state.h"
#include "store/store.h"

#include <QWidget>
#include <initializer_list>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

namespace {

namespace Param = ControlId::Param;
namespace Impl2D = ControlId::Impl2D;
namespace Impl3D = ControlId::Impl3D;

// The three dialogs; the formula fields are 103 and 104 in each, and "Aceptar" is 1.
enum class Entry { Param, Impl2D, Impl3D };

struct Refusal {
    const char* what;
    Entry entry;
    std::vector<std::pair<int, const char*>> fields; // id and text typed
    // The box: a numbered text, or (error 130) the field's name and its text.
    std::variant<ErrorCode, const char*> error;
    int focus; // the field that caused it
};

using P = std::pair<int, const char*>;

// A parametric entry: x(t), y(t), t0 and t1.
Refusal param(const char* what, const char* x, const char* y, const char* t0, const char* t1,
              std::variant<ErrorCode, const char*> e, int focus) {
    return {what,
            Entry::Param,
            {P{Param::kFormula1, x}, P{Param::kFormula2, y}, P{Param::kLowerLimit, t0},
             P{Param::kUpperLimit, t1}},
            e,
            focus};
}
// A plane implicit entry: f and the rectangle.
Refusal plane(const char* what, const char* f, std::initializer_list<const char*> limits,
              std::variant<ErrorCode, const char*> e, int focus) {
    Refusal r{what, Entry::Impl2D, {P{Impl2D::kFormula, f}}, e, focus};
    int id = Impl2D::kXFrom;
    for (const char* l : limits)
        r.fields.push_back(P{id++, l});
    return r;
}
// A space implicit entry: f, g and the box.
Refusal space(const char* what, const char* f, const char* g,
              std::initializer_list<const char*> limits, std::variant<ErrorCode, const char*> e,
              int focus) {
    Refusal r{what, Entry::Impl3D, {P{Impl3D::kFormulaF, f}, P{Impl3D::kFormulaG, g}}, e, focus};
    int id = Impl3D::kXFrom;
    for (const char* l : limits)
        r.fields.push_back(P{id++, l});
    return r;
}

const Refusal kRefusals[] = {
    param("a limit field without digits", "t", "t", "", "1", kMissingParameter, Param::kLowerLimit),
    param("lower limit not a number", "t", "t", "abc", "1",
          "Límite inferior de t: «abc» no es un número.", Param::kLowerLimit),
    param("upper limit not a number", "t", "t", "0", "abc",
          "Límite superior de t: «abc» no es un número.", Param::kUpperLimit),
    param("upper limit with two points", "t", "t", "0", "1..2",
          "Límite superior de t: «1..2» no es un número.", Param::kUpperLimit),
    param("lower limit a formula with a variable", "t", "t", "2p", "1",
          "Límite inferior de t: «2p» no es un número.", Param::kLowerLimit),
    param("x is not a variable of this kind", "x", "t", "0", "1", kInvalidVariable,
          Param::kFormula1),
    param("y(t) uses s", "t", "t^2+s", "0", "1", kInvalidVariable, Param::kFormula2),
    param("limits equal", "t", "t", "1", "1", kLimitsNotOrdered, Param::kUpperLimit),
    param("limits reversed", "t", "t", "2", "1", kLimitsNotOrdered, Param::kUpperLimit),
    param("x(t) does not compile", "sin(", "t", "0", "1", kParentheses, Param::kFormula1),
    param("y(t) does not compile", "t", "(t+1", "0", "1", kParentheses, Param::kFormula2),
    param("y(t) empty", "t", "", "0", "1", kNothingMeaningful, Param::kFormula2),
    plane("x from a sign and a letter", "x^2+y^2-1", {"-a", "1", "-1", "1"},
          "Límite inferior de x: «-a» no es un número.", Impl2D::kXFrom),
    plane("y to ending in a point", "x^2+y^2-1", {"-1", "1", "-1", "1.1."},
          "Límite superior de y: «1.1.» no es un número.", Impl2D::kYTo),
    plane("x limits equal", "x^2+y^2-1", {"-1", "-1", "-2", "2"}, kLimitsNotOrdered, Impl2D::kXTo),
    plane("x limits reversed", "x^2+y^2-1", {"1", "-1", "-1", "1"}, kLimitsNotOrdered,
          Impl2D::kXTo),
    plane("y limits equal", "x^2+y^2-1", {"-1", "1", "1", "1"}, kLimitsNotOrdered, Impl2D::kYTo),
    plane("f does not compile", "x^2+(y", {"-1", "1", "-1", "1"}, kParentheses, Impl2D::kFormula),
    plane("f uses t", "x+t", {"-1", "1", "-1", "1"}, kInvalidVariable, Impl2D::kFormula),
    space("x to empty", "x", "y", {"1", "", "5", "6", "7", "8"}, kMissingParameter, Impl3D::kXTo),
    space("z limits equal", "x", "y", {"-1", "1", "-1", "1", "1", "1"}, kLimitsNotOrdered,
          Impl3D::kZTo),
    space("y limits reversed", "x", "y", {"-1", "1", "2", "1", "-1", "1"}, kLimitsNotOrdered,
          Impl3D::kYTo),
    space("g uses t", "x+y*z", "t", {"-1", "1", "-1", "1", "-1", "1"}, kInvalidVariable,
          Impl3D::kFormulaG),
    space("f uses t", "x+t", "z", {"-1", "1", "-1", "1", "-1", "1"}, kInvalidVariable,
          Impl3D::kFormulaF),
};

class RefusalTest : public OpenDialogFixture {
  protected:
    // Opens the entry dialog of `e` for its kind, without running its modal loop.
    platform::Dialog& open(Entry e) {
        switch (e) {
        case Entry::Param:
            AppState.selectedKind = kPlaneParametric;
            proc = std::make_unique<ParamEntryDialog>();
            return openDialog("FParam3D", proc.get());
        case Entry::Impl2D:
            AppState.selectedKind = kPlaneImplicit;
            proc = std::make_unique<ImplicitEntryDialog>(false);
            return openDialog("FImpl2D", proc.get());
        case Entry::Impl3D:
            break;
        }
        AppState.selectedKind = kSpaceImplicit;
        proc = std::make_unique<ImplicitEntryDialog>(true);
        return openDialog("FImpl3D", proc.get());
    }
    std::unique_ptr<platform::DialogProcedure> proc;
};

TEST_F(RefusalTest, RefusedAceptarKeepsTheDialogTheTextsAndTheCurve) {
    for (const Refusal& c : kRefusals) {
        SCOPED_TRACE(c.what);
        SampleStore.planeCount = 17;
        SampleStore.spaceCount = 19;
        open(c.entry);
        for (const auto& [id, text] : c.fields)
            type(id, text);
        boxes.clear();
        dialog->control(1)->setFocus(); // the focus starts on "Aceptar"
        dialog->command(1);

        EXPECT_FALSE(dialog->ended());
        // Every refusal says why, over the dialog.
        ASSERT_EQ(boxes.size(), 1u);
        if (const ErrorCode* code = std::get_if<ErrorCode>(&c.error))
            EXPECT_EQ(boxes[0].text, platform::fromWin1252(errorText(*code)));
        else
            EXPECT_EQ(boxes[0].text, QString::fromUtf8(std::get<const char*>(c.error)));
        EXPECT_EQ(boxes[0].owner, dialog.get());
        if (field(c.focus).empty())
            EXPECT_EQ(dialog->focusWidget(), dialog->control(c.focus));
        else
            EXPECT_TRUE(focusedWithTextSelected(*dialog, c.focus));
        // Nothing was computed.
        EXPECT_FALSE(AppState.curveDrawn);
        EXPECT_EQ(SampleStore.planeCount, 17);
        EXPECT_EQ(SampleStore.spaceCount, 19);
        EXPECT_FALSE(AppState.planeImplicit);
        EXPECT_FALSE(AppState.spaceImplicit);
        // The formula texts are not the curve's, and reappear in the next dialog.
        std::vector<std::pair<int, std::string>> formulas;
        for (const auto& [id, text] : c.fields)
            if (id == Param::kFormula1 || id == Param::kFormula2) {
                EXPECT_EQ(AppState.formulaText[id - Param::kFormula1 + 1], "") << id;
                formulas.emplace_back(id, text);
            }
        dialog.reset();
        open(c.entry);
        for (const auto& [id, text] : formulas)
            EXPECT_EQ(field(id), text) << id;
        dialog.reset();
    }
}

} // namespace
