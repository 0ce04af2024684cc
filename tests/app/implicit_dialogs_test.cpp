// FIMPL2D and FIMPL3D end to end: the fields they open with, the checks of "Aceptar" in their
// order, the traced curve in the views, "Cancelar" (Escape: escape_test.cpp).
#include "main_fixture.h"

#include "app/entrydialogs.h"
#include "app/maindialog.h"
#include "platform/surface.h"
#include "platform/text.h"
#include "state/errors.h"
#include "state/state.h"
#include "store/store.h"
#include "view/drawing.h"

#include <QRect>

namespace {

namespace Impl2D = ControlId::Impl2D;
namespace Impl3D = ControlId::Impl3D;
namespace Main = ControlId::Main;

class ImplicitDialogsTest : public OpenDialogFixture {
  protected:
    // Opens FIMPL2D or FIMPL3D for its kind without running its modal loop.
    platform::Dialog& open(bool space) {
        AppState.selectedKind = space ? kSpaceImplicit : kPlaneImplicit;
        proc = std::make_unique<ImplicitEntryDialog>(space);
        return openDialog(space ? "FImpl3D" : "FImpl2D", proc.get());
    }
    // Types the formulas and the limits (x, y and, in FIMPL3D, z from and to).
    void typeAll(const char* f, const char* g, const char* const (&limits)[6]) {
        type(Impl3D::kFormulaF, f);
        if (g) type(Impl3D::kFormulaG, g);
        for (int n = 0; n < (g ? 6 : 4); ++n)
            type(Impl3D::kXFrom + n, limits[n]);
    }
    std::string lastBox() const { return lastBoxText().toStdString(); }
    static std::string textOf(ErrorCode c) {
        return platform::fromWin1252(errorText(c)).toStdString();
    }

    // The pixels of colour c on the drawing area, and their bounding box.
    static QRect boxOf(Colour c, int* count = nullptr) {
        const QImage& image = AppState.drawDC->image();
        const QRgb rgb = platform::toPixel(ColourTable[c].rgb()) & 0xffffffu;
        QRect box;
        int n = 0;
        for (int y = 2; y < image.height() - 2; ++y)
            for (int x = 2; x < image.width() - 2; ++x)
                if ((image.pixel(x, y) & 0xffffffu) == rgb) {
                    box |= QRect(x, y, 1, 1);
                    ++n;
                }
        if (count) *count = n;
        return box;
    }

    std::unique_ptr<ImplicitEntryDialog> proc;
};

TEST_F(ImplicitDialogsTest, OpenWithTheStoredTextsAndThreeDecimals) {
    AppState.formulaText = {"", "x^2+y^2+z^2-1", "z", "unused"};
    AppState.xFrom = -2, AppState.xTo = 2.5L, AppState.yFrom = 1e-1000L, AppState.yTo = 12;
    AppState.zFrom = -0.0625L, AppState.zTo = 3;
    open(false);
    EXPECT_EQ(AppState.activeDialog, dialog.get());
    EXPECT_EQ(field(Impl2D::kFormula), "x^2+y^2+z^2-1");
    EXPECT_EQ(field(Impl2D::kXFrom), "-2.000");
    EXPECT_EQ(field(Impl2D::kXTo), "2.500");
    EXPECT_EQ(field(Impl2D::kYFrom), "0.000");
    EXPECT_EQ(field(Impl2D::kYTo), "12.000");
    EXPECT_EQ(field(Impl2D::kLabel), "f(x,y) =");
    dialog.reset();

    open(true);
    EXPECT_EQ(field(Impl3D::kFormulaF), "x^2+y^2+z^2-1");
    EXPECT_EQ(field(Impl3D::kFormulaG), "z");
    EXPECT_EQ(field(Impl3D::kZFrom), "-0.062"); // printed to nearest, halves to even
    EXPECT_EQ(field(Impl3D::kZTo), "3.000");
}

TEST_F(ImplicitDialogsTest, TypingTheCircleShowsItInsideTheGreyRectangle) {
    open(false);
    typeAll("x^2+y^2-1", nullptr, {"-2", "2", "-2", "2", "", ""});
    dialog->command(Impl2D::kAccept);
    ASSERT_TRUE(dialog->ended());
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(AppState.planeImplicit);
    EXPECT_TRUE(AppState.curveDrawn);
    EXPECT_EQ(AppState.shownKind, kPlaneImplicit);
    EXPECT_GT(SampleStore.planeCount, 100);
    // The circle of radius 1 fills half the width and height of its domain rectangle, drawn in
    // grey around it (the grey axes run inside the rectangle).
    int black = 0;
    const QRect curve = boxOf(Colour::Black, &black);
    const QRect domain = boxOf(Colour::Grey);
    EXPECT_GT(black, 500);
    EXPECT_NEAR(curve.width(), domain.width() / 2.0, 4);
    EXPECT_NEAR(curve.height(), domain.height() / 2.0, 4);
    EXPECT_NEAR(curve.center().x(), domain.center().x(), 2);
    EXPECT_NEAR(curve.center().y(), domain.center().y(), 2);
    // No construction for an implicit curve.
    for (int id : {Main::kFrenetFrame, Main::kInvolute, Main::kEvolute, Main::kSphereCentres})
        EXPECT_FALSE(main->window().isControlEnabled(id)) << id;
}

TEST_F(ImplicitDialogsTest, SphereAndPlaneShowTheCircleAsARedCyanPair) {
    open(true);
    typeAll("x^2+y^2+z^2-1", "z", {"-2", "2", "-2", "2", "-2", "2"});
    dialog->command(Impl3D::kAccept);
    ASSERT_TRUE(dialog->ended());
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(AppState.spaceImplicit);
    EXPECT_TRUE(AppState.curveDrawn);
    EXPECT_EQ(AppState.shownKind, kSpaceImplicit);
    EXPECT_GT(SampleStore.spaceCount, 50);
    int red = 0, cyan = 0;
    const QRect left = boxOf(Colour::LightRed, &red);
    const QRect right = boxOf(Colour::LightCyan, &cyan);
    EXPECT_GT(red, 300);
    EXPECT_GT(cyan, 300);
    // The two eyes see the same circle from slightly different sides.
    EXPECT_NEAR(left.height(), right.height(), 0.1 * left.height());
    EXPECT_NE(left, right);
    for (int id : {Main::kFrenetFrame, Main::kInvolute, Main::kEvolute, Main::kSphereCentres})
        EXPECT_FALSE(main->window().isControlEnabled(id)) << id;
    EXPECT_TRUE(main->window().isChecked(Main::kFrenetFrame));
    EXPECT_EQ(main->window().controlText(Main::kFrenetFrame), "Triedro de Frenet");
}

// A refused "Aceptar" of FIMPL3D stores nothing typed: not the limits read before the invalid
// one, nor the invalid one, nor a formula that compiles but uses another variable. (The
// refusals themselves: refusal_test.cpp; the pair saved after them: refusal_save_test.cpp.)
TEST_F(ImplicitDialogsTest, ARefusedAceptarStoresNoLimitAndNoFormula) {
    AppState.xFrom = AppState.xTo = AppState.yFrom = 99;
    open(true);
    typeAll("x+t", "z", {"-1", "1", "-1", "1", "-1", "1"});
    dialog->command(Impl3D::kAccept);
    ASSERT_FALSE(dialog->ended());
    EXPECT_EQ(AppState.compiledFormula[1].root, nullptr);
    EXPECT_EQ(AppState.formulaText[1], "");
    EXPECT_EQ(AppState.xFrom, 99);
    dialog.reset();

    open(true);
    typeAll("x", "y", {"1", "", "5", "6", "7", "8"});
    dialog->command(Impl3D::kAccept);
    ASSERT_FALSE(dialog->ended());
    EXPECT_EQ(AppState.xFrom, 99);
    EXPECT_EQ(AppState.xTo, 99);
    EXPECT_EQ(AppState.yFrom, 99);
    EXPECT_EQ(AppState.zTo, 0);
    dialog.reset();
}

TEST_F(ImplicitDialogsTest, AFormulaThatDoesNotCompileShowsTheCompilersError) {
    open(false);
    typeAll("x^2+", nullptr, {"-2", "2", "-2", "2", "", ""});
    dialog->command(Impl2D::kAccept);
    EXPECT_FALSE(dialog->ended());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(AppState.compileMessage, "");
    EXPECT_FALSE(AppState.planeImplicit);
}

TEST_F(ImplicitDialogsTest, CancelStoresNothingAndBringsBackTheKindShown) {
    AppState.shownKind = kPlaneParametric;
    main->window().command(Main::kSpaceImplicit);
    for (bool space : {false, true}) {
        open(space);
        typeAll("x", space ? "y" : nullptr, {"1", "2", "3", "4", "5", "6"});
        dialog->command(Impl3D::kCancel);
        EXPECT_TRUE(dialog->ended());
        EXPECT_EQ(AppState.selectedKind, kPlaneParametric);
        EXPECT_TRUE(main->window().isChecked(Main::kPlaneParametric));
        EXPECT_EQ(AppState.formulaText[1], "");
        EXPECT_EQ(AppState.xFrom, 0);
        EXPECT_TRUE(boxes.empty());
        dialog.reset();
    }
}

} // namespace
