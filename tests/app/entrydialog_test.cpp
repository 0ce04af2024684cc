#include "main_fixture.h"

#include "app/entrydialogs.h"
#include "app/errors.h"
#include "app/maindialog.h"
#include "app/state.h"
#include "platform/text.h"
#include "store/store.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

class EntryDialogTest : public MainDialogFixture {
  protected:
    void TearDown() override {
        dialog.reset();
        MainDialogFixture::TearDown();
    }
    // Opens FPARAM3D for `kind` without running its modal loop.
    platform::Dialog& open(CurveKind kind) {
        AppState.selectedKind = kind;
        dialog = std::make_unique<platform::Dialog>(platform::dialogTemplate("FParam3D"),
                                                    &main->window());
        dialog->start(&proc);
        return *dialog;
    }
    void type(int id, const char* text) { dialog->setControlText(id, text); }
    std::string field(int id) { return dialog->controlText(id); }

    std::unique_ptr<platform::Dialog> dialog;
    ParamEntryDialog proc;
};

TEST_F(EntryDialogTest, OpensWithZeroLimitsAndEmptyFormulas) {
    open(kPlaneParametric);
    EXPECT_EQ(field(112), "0.000");
    EXPECT_EQ(field(111), "0.000");
    EXPECT_EQ(field(103), "");
    EXPECT_EQ(field(104), "");
    EXPECT_EQ(field(120), "x(t) =");
    EXPECT_EQ(field(122), "");
    EXPECT_TRUE(dialog->isControlEnabled(104));
    EXPECT_FALSE(dialog->isControlEnabled(105));
    EXPECT_EQ(AppState.activeDialog, dialog.get());
}

TEST_F(EntryDialogTest, FieldsAndLabelsFollowTheKind) {
    struct Case {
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
    AppState.t0 = -1.5L;
    for (const Case& c : cases) {
        open(c.kind);
        EXPECT_EQ(dialog->isControlEnabled(104), c.e104) << c.kind;
        EXPECT_EQ(dialog->isControlEnabled(105), c.e105) << c.kind;
        EXPECT_EQ(dialog->isControlEnabled(112), c.e112) << c.kind;
        EXPECT_EQ(field(120), c.l120) << c.kind;
        EXPECT_EQ(field(121), c.l121) << c.kind;
        EXPECT_EQ(field(122), c.l122) << c.kind;
        EXPECT_EQ(field(112), c.t0) << c.kind;
    }
}

TEST_F(EntryDialogTest, RefusalsKeepTheDialogOpenAndTheTexts) {
    struct Case {
        const char *x, *y, *t0, *t1;
        int error;
    };
    const Case cases[] = {
        {"t", "t", "", "1", 20},                                // a limit field without digits
        {"t", "t", "0", "abc", 20},   {"x", "t", "0", "1", 24}, // x is not a variable of this kind
        {"t", "t^2+p", "0", "1", 24}, {"t", "t", "1", "1", 25}, // limits equal
        {"t", "t", "2", "1", 25},                               // limits reversed
        {"t", "(t+1", "0", "1", 6},                             // the compiler's own error
        {"t", "", "0", "1", 19},
    };
    for (const Case& c : cases) {
        open(kPlaneParametric);
        boxes.clear();
        type(103, c.x);
        type(104, c.y);
        type(112, c.t0);
        type(111, c.t1);
        dialog->command(1);
        EXPECT_FALSE(dialog->ended()) << c.x << " " << c.y;
        ASSERT_EQ(boxes.size(), 1u) << c.x << " " << c.y << " " << c.t0 << " " << c.t1;
        EXPECT_EQ(boxes[0].text, platform::fromWin1252(errorText(c.error)));
        EXPECT_EQ(boxes[0].owner, dialog.get());
        // The texts were stored before the checks and reappear in the next dialog.
        EXPECT_EQ(AppState.formulaText[1], c.x);
        EXPECT_EQ(AppState.formulaText[2], c.y);
        EXPECT_FALSE(AppState.curveDrawn);
        open(kPlaneParametric);
        EXPECT_EQ(field(103), c.x);
        EXPECT_EQ(field(104), c.y);
    }
}

TEST_F(EntryDialogTest, AcceptedLimitsAreNeverAnExactZero) {
    open(kPlaneParametric);
    type(103, "t");
    type(104, "t");
    type(112, "0");
    type(111, "1");
    dialog->command(1);
    EXPECT_TRUE(dialog->ended());
    EXPECT_GT(AppState.t0, 0.0L);
    EXPECT_LT(AppState.t0, 1e-999L);
    EXPECT_TRUE(AppState.curveDrawn);
    EXPECT_EQ(AppState.shownKind, kPlaneParametric);
}

TEST_F(EntryDialogTest, CancelBringsTheSelectionBackToTheCurveShown) {
    AppState.shownKind = kPlaneParametric;
    main->window().command(112);
    open(kSpaceParametric);
    EXPECT_TRUE(dialog->isControlEnabled(105));
    type(103, "new text");
    dialog->command(0);
    EXPECT_TRUE(dialog->ended());
    EXPECT_EQ(AppState.selectedKind, kPlaneParametric);
    EXPECT_TRUE(main->window().isChecked(105));
    EXPECT_FALSE(main->window().isChecked(112));
    EXPECT_EQ(main->window().controlText(126), "Diedro de Frenet");
    EXPECT_EQ(AppState.formulaText[1], ""); // nothing typed is stored
}

TEST_F(EntryDialogTest, EscapeDoesNotCloseTheDialog) {
    open(kPlaneParametric);
    dialog->show();
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->ended());
    EXPECT_TRUE(dialog->isVisible());
}

} // namespace
