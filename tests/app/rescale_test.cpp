// The rescale dialog: its errors in their order, factors that multiply for plane and space
// curves, "Cancelar" with the focus rule, an empty field at every opening (Escape:
// escape_test.cpp).
#include "main_fixture.h"

#include "app/rescaledialog.h"
#include "files/files_fixture.h"
#include "platform/text.h"
#include "state/errors.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace {

namespace Id = ControlId::Rescale;

class RescaleTest : public OpenDialogFixture {
  protected:
    // The rescale dialog over the main dialog, initialised, not run.
    platform::Dialog& open() { return openDialog("Reescala", &proc); }
    // Types `factor` and presses "Aceptar".
    void accept(const char* factor) {
        dialog->setControlText(Id::kFactor, factor);
        dialog->command(Id::kAccept);
    }
    RescaleDialog proc;
};

TEST_F(RescaleTest, ErrorsInTheirOrder) {
    struct Case {
        bool curve;
        const char* factor;
        ErrorCode error;
    };
    // The number is read first: with no curve an empty field still says 20, not 22.
    const Case cases[] = {
        {false, "", kMissingParameter},     {false, "abc", kNotANumber},
        {false, "2", kNoCurveToRescale},    {false, "0", kNoCurveToRescale},
        {false, "-2", kNoCurveToRescale},   {true, "", kMissingParameter},
        {true, "0", kFactorNotPositive},    {true, "-2", kFactorNotPositive},
        {true, "-0.5", kFactorNotPositive}, {true, "-pi", kFactorNotPositive},
        {true, "2p", kNotANumber},          {true, "1..2", kNotANumber},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.curve ? "curve, " : "no curve, ") + "\"" + c.factor + "\"");
        if (c.curve) filetest::showCurveOfKind(kPlaneParametric, 40);
        AppState.curveDrawn = c.curve;
        const Extended scale = AppState.planeScale;
        open();
        EXPECT_EQ(AppState.activeDialog, dialog.get());
        boxes.clear();
        dialog->control(Id::kAccept)->setFocus();
        accept(c.factor);
        EXPECT_FALSE(dialog->ended());
        // After every refusal the field has the focus, its text selected for the next try
        // (with no curve too); an empty field has nothing to select.
        if (*c.factor) {
            EXPECT_TRUE(focusedWithTextSelected(*dialog, Id::kFactor));
        } else {
            EXPECT_EQ(dialog->focusWidget(), dialog->control(Id::kFactor));
        }
        ASSERT_EQ(boxes.size(), 1u);
        if (c.error == kNotANumber)
            EXPECT_EQ(boxes[0].text,
                      QString::fromUtf8("Factor: «%1» no es un número.").arg(c.factor));
        else
            EXPECT_EQ(boxes[0].text, platform::fromWin1252(errorText(c.error)));
        EXPECT_EQ(boxes[0].owner, dialog.get()) << "the box is not over the rescale dialog";
        EXPECT_EQ(AppState.planeScale, scale);
    }
}

// The factor may be a formula without variables, evaluated once.
TEST_F(RescaleTest, AFactorMayBeAFormulaWithoutVariables) {
    filetest::showCurveOfKind(kPlaneParametric);
    const Extended scale = AppState.planeScale;
    open();
    accept("sqrt(4)");
    EXPECT_TRUE(dialog->ended());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(AppState.planeScale, 2 * scale);
    open();
    accept("1/4");
    EXPECT_TRUE(dialog->ended());
    EXPECT_EQ(AppState.planeScale, scale / 2);
}

TEST_F(RescaleTest, PlaneFactorsMultiply) {
    filetest::showCurveOfKind(kPlaneParametric);
    const Extended scale = AppState.planeScale;
    const QImage before = AppState.drawDC->image().copy();
    open();
    accept("2");
    EXPECT_TRUE(dialog->ended());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(AppState.planeScale, 2 * scale);
    EXPECT_FALSE(AppState.drawDC->image() == before) << "the view was not drawn again";
    open();
    accept("1.5");
    EXPECT_NEAR(static_cast<double>(AppState.planeScale / scale), 3, 1e-15);
    open();
    accept("0.25");
    EXPECT_NEAR(static_cast<double>(AppState.planeScale / scale), 0.75, 1e-15);
}

TEST_F(RescaleTest, SpaceFactorsMultiply) {
    filetest::showCurveOfKind(kSpaceParametric);
    const Vec3 axis = AppState.spaceProjection.rightAxis;
    const Extended planeScale = AppState.planeScale;
    open();
    accept("0.5");
    EXPECT_TRUE(dialog->ended());
    open();
    accept("0.5");
    EXPECT_EQ(AppState.spaceProjection.rightAxis.x, axis.x / 4);
    EXPECT_EQ(AppState.spaceProjection.rightAxis.y, axis.y / 4);
    EXPECT_EQ(AppState.planeScale, planeScale) << "the plane view was rescaled for a space curve";
}

TEST_F(RescaleTest, CancelarClosesWithTheFocusRule) {
    filetest::showCurveOfKind(kPlaneParametric, 40);
    const Extended scale = AppState.planeScale;
    main->window().control(ControlId::Main::kQuit)->setFocus();
    open();
    dialog->setControlText(Id::kFactor, "2");
    dialog->command(Id::kCancel);
    EXPECT_TRUE(dialog->ended());
    EXPECT_EQ(AppState.planeScale, scale);
    EXPECT_EQ(main->window().focusWidget(), main->window().control(ControlId::Main::kScrollBar));
}

// Through "Reescala" of the main dialog, modally: the field is empty at each opening, and the
// main dialog takes AppState.activeDialog back.
TEST_F(RescaleTest, ReescalaOpensWithAnEmptyFieldEveryTime) {
    filetest::showCurveOfKind(kPlaneParametric, 40);
    const Extended scale = AppState.planeScale;
    std::vector<QString> seen;
    for (int n = 0; n < 2; ++n) {
        QTimer::singleShot(0, [&] {
            auto* d = dynamic_cast<platform::Dialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            auto* field = d->controlAs<QLineEdit>(Id::kFactor);
            seen.push_back(field->text());
            QTest::keyClicks(field, "2");
            QTest::keyClick(field, Qt::Key_Return);
        });
        main->command(ControlId::Main::kRescale);
        EXPECT_EQ(AppState.activeDialog, &main->window());
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "");
    EXPECT_EQ(seen[1], "");
    EXPECT_EQ(AppState.planeScale, 4 * scale);
}

} // namespace
