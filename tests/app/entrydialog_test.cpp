/*
 * Drives the curve entry dialog without its modal loop and checks what it shows, accepts and
 * refuses. A test opens the dialog for one curve kind, types into its fields and sends the accept
 * or cancel command, then reads the outcome from the controls, the recorded message boxes and the
 * global AppState. AppState links dialog and main window: the kind and the stored limit go in
 * through it, and the accepted limits and the kind shown come out.
 */
#include "main_fixture.h"

#include "app/entrydialogs.h"
#include "app/maindialog.h"
#include "platform/text.h"
#include "state/errors.h"
#include "state/state.h"
#include "store/store.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

namespace {

namespace Param = ControlId::Param;
namespace Main = ControlId::Main;

class EntryDialogTest : public OpenDialogFixture {
  protected:
    // Opens FPARAM3D for `kind` without running its modal loop.
    platform::Dialog& open(CurveKind kind) {
        // The kind has to be set before the dialog is created, because opening fills the labels,
        // limits and enabled fields from it.
        AppState.selectedKind = kind;
        return openDialog("FParam3D", &proc);
    }

    // Passed by address in open() and still needed when the tests send commands later, so it can't
    // be a local there.
    ParamEntryDialog proc;
};

// A plane parametric curve has two formulas, so the third row has an empty label and a disabled
// field.
TEST_F(EntryDialogTest, OpensWithZeroLimitsAndEmptyFormulas) {
    open(kPlaneParametric);
    EXPECT_EQ(field(Param::kLowerLimit), "0.000");
    EXPECT_EQ(field(Param::kUpperLimit), "0.000");
    EXPECT_EQ(field(Param::kFormula1), "");
    EXPECT_EQ(field(Param::kFormula2), "");
    EXPECT_EQ(field(Param::kLabel1), "x(t) =");
    EXPECT_EQ(field(Param::kLabel3), "");
    EXPECT_TRUE(dialog->isControlEnabled(Param::kFormula2));
    EXPECT_FALSE(dialog->isControlEnabled(Param::kFormula3));
    EXPECT_EQ(AppState.activeDialog, dialog.get());
}

TEST_F(EntryDialogTest, FieldsAndLabelsFollowTheKind) {
    struct Case {
        // The flags are the expected enabled states of kFormula2, kFormula3 and kLowerLimit; the
        // strings are the three labels and the lower limit's text.
        CurveKind kind;
        bool e104, e105, e112;
        const char *l120, *l121, *l122, *t0;
    };
    const Case cases[] = {
        {kPlaneParametric, true, false, true, "x(t) =", "y(t) =", "", "-1.500"},
        {kPlaneCurvature, false, false, false, "Cur(t) =", "", "", "0"},
        {kPlaneField, false, false, false, "Cur(x,y) =", "", "", "0"},
        {kSpaceParametric, true, true, true, "x(t) =", "y(t) =", "z(t) =", "-1.500"},
        {kSpaceCurvatureTorsion, true, false, false, "Cur(t) =", "Tor(t) =", "", "0"},
    };
    // A nonzero stored limit tells the kinds apart: those with limits show it as "-1.500", while
    // the others show "0" in a disabled field.
    AppState.t0 = -1.5L;
    for (const Case& c : cases) {
        open(c.kind);
        EXPECT_EQ(dialog->isControlEnabled(Param::kFormula2), c.e104) << c.kind;
        EXPECT_EQ(dialog->isControlEnabled(Param::kFormula3), c.e105) << c.kind;
        EXPECT_EQ(dialog->isControlEnabled(Param::kLowerLimit), c.e112) << c.kind;
        EXPECT_EQ(field(Param::kLabel1), c.l120) << c.kind;
        EXPECT_EQ(field(Param::kLabel2), c.l121) << c.kind;
        EXPECT_EQ(field(Param::kLabel3), c.l122) << c.kind;
        EXPECT_EQ(field(Param::kLowerLimit), c.t0) << c.kind;
    }
}

// The hourglass is gone before any error box shows, and stays gone after it: a refused
// "Aceptar", and a curve that the view refuses to draw once it is computed.
TEST_F(EntryDialogTest, NoWaitCursorOverErrorBoxes) {
    std::vector<bool> waitAtBox;
    platform::setMessageBoxRecorder([&](const platform::MessageBoxCall& c) {
        boxes.push_back(c);
        // Sampled while the box is being shown; once command() returns, the cursor is gone either
        // way.
        waitAtBox.push_back(QApplication::overrideCursor() != nullptr);
    });
    const struct {
        // In turn: an upper limit of -1 below the lower limit 0, an unclosed parenthesis, and a
        // valid curve 100 wide and 1 high that only the drawing refuses.
        const char *x, *y, *t1;
    } cases[] = {{"t", "t", "-1"}, {"t", "(t", "1"}, {"100*t", "t", "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        open(kPlaneParametric);
        boxes.clear();
        waitAtBox.clear();
        type(Param::kFormula1, c.x);
        type(Param::kFormula2, c.y);
        type(Param::kLowerLimit, "0");
        type(Param::kUpperLimit, c.t1);
        dialog->command(Param::kAccept);
        ASSERT_EQ(waitAtBox.size(), 1u);
        EXPECT_FALSE(waitAtBox[0]);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    // The list is cleared on each round, so this is the box of the last case, the curve out of
    // proportion.
    EXPECT_EQ(boxes[0].text, platform::fromWin1252(errorText(kDisproportionate)));
    // Without a box the hourglass is simply taken down at the end.
    open(kPlaneParametric);
    type(Param::kFormula1, "cos(t)");
    type(Param::kFormula2, "sin(t)");
    type(Param::kUpperLimit, "6");
    boxes.clear();
    dialog->command(Param::kAccept);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(EntryDialogTest, AcceptedLimitsAreNeverAnExactZero) {
    open(kPlaneParametric);
    type(Param::kFormula1, "t");
    type(Param::kFormula2, "t");
    type(Param::kLowerLimit, "0");
    type(Param::kUpperLimit, "1");
    dialog->command(Param::kAccept);
    EXPECT_TRUE(dialog->ended());
    EXPECT_GT(AppState.t0, 0.0L);
    // This bound relies on the extended range of long double: as a 64-bit double 1e-999 would be
    // 0, and nothing could lie between.
    EXPECT_LT(AppState.t0, 1e-999L);
    EXPECT_TRUE(AppState.curveDrawn);
    EXPECT_EQ(AppState.shownKind, kPlaneParametric);
}

TEST_F(EntryDialogTest, CancelBringsTheSelectionBackToTheCurveShown) {
    // Set by hand, without drawing a curve, since cancelling takes the kind to return to from
    // here.
    AppState.shownKind = kPlaneParametric;
    main->window().command(Main::kSpaceParametric);
    open(kSpaceParametric);
    EXPECT_TRUE(dialog->isControlEnabled(Param::kFormula3));
    type(Param::kFormula1, "new text");
    dialog->command(Param::kCancel);
    EXPECT_TRUE(dialog->ended());
    EXPECT_EQ(AppState.selectedKind, kPlaneParametric);
    EXPECT_TRUE(main->window().isChecked(Main::kPlaneParametric));
    EXPECT_FALSE(main->window().isChecked(Main::kSpaceParametric));
    EXPECT_EQ(main->window().controlText(Main::kFrenetFrame), "Diedro de Frenet");
    EXPECT_EQ(AppState.formulaText[1], ""); // nothing typed is stored
}

// The limits take formulas without variables; their values have 1e-1000 added like any other.
TEST_F(EntryDialogTest, LimitsTakeFormulasWithoutVariables) {
    const long double pi = 3.141592653589793238462643383279502884L;
    open(kPlaneParametric);
    type(Param::kFormula1, "cos(t)");
    type(Param::kFormula2, "sin(t)");
    type(Param::kLowerLimit, "-pi");
    // A number written right before a name multiplies it, so this gives about 6.283.
    type(Param::kUpperLimit, "2pi");
    dialog->command(Param::kAccept);
    EXPECT_TRUE(dialog->ended());
    EXPECT_TRUE(boxes.empty());
    // Compared as doubles, where the added 1e-1000 vanishes; near 2pi neighbouring doubles are
    // about 8.9e-16 apart, so the tolerance allows a single step there.
    EXPECT_NEAR(static_cast<double>(AppState.t0), -static_cast<double>(pi), 1e-15);
    EXPECT_NEAR(static_cast<double>(AppState.t1), 2 * static_cast<double>(pi), 1e-15);
    EXPECT_TRUE(AppState.curveDrawn);
}

} // namespace
