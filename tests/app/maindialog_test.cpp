#include "main_fixture.h"

#include "app/about.h"
#include "app/maindialog.h"
#include "platform/text.h"
#include "state/state.h"
#include "store/store.h"
#include "view/readouts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <numbers>

namespace {

namespace Id = ControlId::Main;

class MainDialogTest : public MainDialogFixture {
  protected:
    platform::Dialog& d() { return main->window(); }
    // Callers dereference the result at once, so `id` must name a radio button of this dialog.
    QRadioButton* radio(int id) { return d().controlAs<QRadioButton>(id); }
};

// One kind of curve shown and what the construction buttons must look like for it: the four flags
// tell whether kFrenetFrame, kInvolute, kEvolute and kSphereCentres are enabled, in that order,
// and label126 is the text of kFrenetFrame.
struct RuleCase {
    CurveKind kind;
    bool e126, e127, e128, e129;
    const char* label126;
};

// The case's name in test listings: the kind.
void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << "kind " << c.kind;
}

// WithParamInterface adds GetParam to a fixture that is not itself parameterised.
class ConstructionRules : public MainDialogTest, public ::testing::WithParamInterface<RuleCase> {};

// The rules follow the curve shown, whatever kind is checked for "Ver Funciones".
TEST_P(ConstructionRules, EnableCheckAndLabelFollowTheKindShown) {
    const RuleCase c = GetParam();
    // Starts away from kFrenetFrame so that the return to it can be seen. The return is expected
    // even where the evolute stays allowed, as for kPlaneParametric.
    AppState.construction = kEvolute;
    d().checkRadioButton(Id::kConstructionGroupFirst, Id::kConstructionGroupLast, kEvolute);
    AppState.shownKind = c.kind;
    // The selected kind is given the other dimension on purpose: with kPlaneCurvature shown,
    // kSpaceParametric is selected, and rules that read the selection would answer "Triedro de
    // Frenet" and disable the involute.
    AppState.selectedKind = isPlaneKind(c.kind) ? kSpaceParametric : kPlaneParametric;
    applyConstructionRules();
    EXPECT_EQ(d().isControlEnabled(Id::kFrenetFrame), c.e126);
    EXPECT_EQ(d().isControlEnabled(Id::kInvolute), c.e127);
    EXPECT_EQ(d().isControlEnabled(Id::kEvolute), c.e128);
    EXPECT_EQ(d().isControlEnabled(Id::kSphereCentres), c.e129);
    EXPECT_EQ(AppState.construction, kFrenetFrame);
    // Holds for the implicit kinds too, where this button is checked although disabled.
    EXPECT_TRUE(radio(Id::kFrenetFrame)->isChecked());
    EXPECT_FALSE(radio(Id::kEvolute)->isChecked());
    EXPECT_EQ(d().controlText(Id::kFrenetFrame), c.label126);
}

// Plane kinds allow all but the sphere centres, space kinds only the frame and the sphere centres,
// and an implicit curve of either dimension allows none.
INSTANTIATE_TEST_SUITE_P(
    AllKinds, ConstructionRules,
    ::testing::Values(RuleCase{kPlaneParametric, true, true, true, false, "Diedro de Frenet"},
                      RuleCase{kPlaneImplicit, false, false, false, false, "Diedro de Frenet"},
                      RuleCase{kPlaneCurvature, true, true, true, false, "Diedro de Frenet"},
                      RuleCase{kPlaneField, true, true, true, false, "Diedro de Frenet"},
                      RuleCase{kSpaceParametric, true, false, false, true, "Triedro de Frenet"},
                      RuleCase{kSpaceImplicit, false, false, false, false, "Triedro de Frenet"},
                      RuleCase{kSpaceCurvatureTorsion, true, false, false, true,
                               "Triedro de Frenet"}));

TEST_F(MainDialogTest, StartsWithKind105AndTheDihedronChecked) {
    EXPECT_TRUE(radio(Id::kPlaneParametric)->isChecked());
    EXPECT_TRUE(radio(Id::kFrenetFrame)->isChecked());
    EXPECT_EQ(d().controlText(Id::kFrenetFrame), "Diedro de Frenet");
    EXPECT_FALSE(d().isControlEnabled(Id::kSphereCentres));
    EXPECT_EQ(AppState.shownKind, kPlaneParametric);
    EXPECT_EQ(AppState.scrollPos, 255);
    // The thumb starts at the bottom (position 255) although scrollPos is 255 too.
    EXPECT_EQ(d().controlAs<QScrollBar>(Id::kScrollBar)->value(), 255);
    EXPECT_EQ(AppState.mainDialog, &d());
    EXPECT_EQ(AppState.activeDialog, &d());
    EXPECT_FALSE(AppState.curveDrawn);
    // The start-up has set the program's half turn, in which "h =" counts: a tangent that
    // turned 50 times reads 50.01.
    planeSampleAt(0).theta = 0;
    // 100 pi is 50 turns of 2 pi. An exact pi would read 50.00, so the extra 0.01 shows that the
    // program's own value is in use.
    planeSampleAt(1).theta = static_cast<float>(100 * std::numbers::pi);
    writePlaneReadouts(1);
    EXPECT_EQ(d().controlText(Id::kHValue), "50.01");
}

TEST_F(MainDialogTest, RadioGroupsCheckOneButtonEach) {
    QTest::mouseClick(radio(Id::kSpaceImplicit), Qt::LeftButton);
    for (int id : {Id::kPlaneParametric, Id::kPlaneImplicit, Id::kPlaneCurvature, Id::kPlaneField,
                   Id::kSpaceParametric, Id::kSpaceCurvatureTorsion})
        EXPECT_FALSE(radio(id)->isChecked()) << id;
    EXPECT_TRUE(radio(Id::kSpaceImplicit)->isChecked());
    QTest::mouseClick(radio(Id::kInvolute), Qt::LeftButton);
    EXPECT_EQ(AppState.construction, kInvolute);
    for (int id : {Id::kFrenetFrame, Id::kEvolute, Id::kSphereCentres})
        EXPECT_FALSE(radio(id)->isChecked()) << id;
    // The check follows the state at the start of every message.
    AppState.selectedKind = kPlaneCurvature;
    // The command serves only to send a message; the check expected next comes from selectedKind,
    // not from this id.
    d().command(9999);
    EXPECT_TRUE(radio(Id::kPlaneCurvature)->isChecked());
    EXPECT_FALSE(radio(Id::kSpaceImplicit)->isChecked());
}

TEST_F(MainDialogTest, AKindClickChangesOnlyTheSelection) {
    AppState.shownKind = kPlaneParametric;
    AppState.curveDrawn = true;
    d().command(Id::kSpaceParametric);
    EXPECT_EQ(AppState.selectedKind, kSpaceParametric);
    EXPECT_EQ(AppState.shownKind, kPlaneParametric);
    EXPECT_TRUE(AppState.curveDrawn);
    // The construction buttons stay as they were for the plane curve.
    EXPECT_EQ(d().controlText(Id::kFrenetFrame), "Diedro de Frenet");
    // The rules for a space curve would disable the involute, so this shows that the click did not
    // apply them.
    EXPECT_TRUE(d().isControlEnabled(Id::kInvolute));
}

TEST_F(MainDialogTest, FocusGoesToTheScrollbarUnlessAnImplicitCurveIsHeld) {
    QWidget* scrollBar = d().control(Id::kScrollBar);
    d().control(Id::kQuit)->setFocus();
    d().command(Id::kPlaneParametric);
    EXPECT_EQ(d().focusWidget(), scrollBar);

    // Over an implicit curve the focus goes to "Ver Funciones", never staying on "Terminar",
    // where the space bar would end the program.
    d().control(Id::kQuit)->setFocus();
    AppState.planeImplicit = true;
    d().command(Id::kFrenetFrame);
    EXPECT_EQ(d().focusWidget(), d().control(Id::kShowFormulas));

    AppState.planeImplicit = false;
    AppState.spaceImplicit = true;
    for (int id : {Id::kSpaceParametric, Id::kEvolute, Id::kPlaneImplicit}) {
        d().control(Id::kQuit)->setFocus();
        d().command(id);
        EXPECT_EQ(d().focusWidget(), d().control(Id::kShowFormulas)) << id;
    }
}

TEST_F(MainDialogTest, GrabarWithoutACurveShowsError21) {
    d().command(Id::kSave);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QString::fromUtf8("No existe curva para grabar."));
}

TEST_F(MainDialogTest, RepaintDrawsTheDialRimInGreyInCopyMode) {
    // The recorded mode and the mode of the device context are separate, so both are set to XOR;
    // the repaint has to draw in copy mode in spite of them.
    AppState.rasterMode = kXorDraw;
    AppState.dialDC->setRasterMode(platform::RasterMode::Xor);
    d().repaintNow();
    const QImage& img = AppState.dialDC->image();
    const Rect16& r = AppState.dialRect;
    // On the middle row the rims reach furthest left, so the insets can be read directly as x
    // offsets. For top 0 and bottom 100 this is row 49.
    const int cy = (r.top + r.bottom - 1) / 2;
    // The outer rim passes through the left edge of the box inset by 2, the inner one by 4.
    EXPECT_EQ(img.pixel(r.left + 2, cy) & 0xffffff, 0xc8c8c8u);
    EXPECT_EQ(img.pixel(r.left + 4, cy) & 0xffffff, 0xc8c8c8u);
    EXPECT_EQ(img.pixel(r.left + 3, cy) & 0xffffff, 0xffffffu);
    EXPECT_EQ(img.pixel(r.left + 1, cy) & 0xffffff, 0xffffffu);
    // Drawing it again in copy mode changes nothing (it was not XOR-ed).
    const QImage before = img.copy();
    d().repaintNow();
    EXPECT_EQ(AppState.dialDC->image(), before);
    EXPECT_EQ(AppState.rasterMode, kXorDraw); // the recorded mode is left as it was
}

// Ctrl+C in the main window puts the drawing area on the clipboard, without drawing or
// erasing anything; the drawing area has the picture menu as its context menu.
TEST_F(MainDialogTest, CtrlCCopiesTheDrawingAreaAndChangesNothing) {
    // Gives the picture some content, so that a blank image on the clipboard cannot pass for it.
    AppState.drawDC->moveTo(10, 10);
    AppState.drawDC->lineTo(200, 120);
    const QImage before = AppState.drawDC->image().copy();
    const bool marks = AppState.centreMarkShown, drawn = AppState.curveDrawn;
    d().show();
    QApplication::setActiveWindow(&d());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d()));
    // Removes what an earlier copy may have left, which could otherwise satisfy the comparison.
    QApplication::clipboard()->clear();
    QTest::keyClick(&d(), Qt::Key_C, Qt::ControlModifier);
    // QImage comparison also takes the pixel format into account, and the clipboard may return
    // another one, hence the conversion.
    EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), before);
    EXPECT_EQ(AppState.drawDC->image(), before);
    EXPECT_EQ(AppState.centreMarkShown, marks);
    EXPECT_EQ(AppState.curveDrawn, drawn);
    EXPECT_EQ(d().control(Id::kDrawArea)->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(d().control(Id::kDial)->contextMenuPolicy(), Qt::DefaultContextMenu);
}

TEST_F(MainDialogTest, TerminarEndsTheDialogAndReleasesTheStore) {
    d().command(Id::kQuit);
    EXPECT_TRUE(d().ended());
    // One block of each array stands for the release of the store.
    EXPECT_EQ(SampleStore.planeBlocks[0], nullptr);
    EXPECT_EQ(SampleStore.spaceBlocks[4], nullptr);
}

TEST_F(MainDialogTest, ClosingTheWindowDoesWhatTerminarDoes) {
    d().close();
    EXPECT_TRUE(d().ended());
}

// The credits dialog ends only through "Continuar": the frame's close button does nothing
// (nor Escape: escape_test.cpp).
TEST_F(TrazolaTest, CreditsDialogClosesOnlyThroughContinuar) {
    platform::Dialog d(platform::dialogTemplate("About"), nullptr);
    AboutDialog about;
    d.start(&about);
    EXPECT_EQ(AppState.activeDialog, &d);
    // Shown first, so that the visibility checks after close() and after the click mean something.
    d.show();
    d.close();
    EXPECT_FALSE(d.ended());
    EXPECT_TRUE(d.isVisible());
    QTest::mouseClick(d.controlAs<QAbstractButton>(ControlId::About::kContinue), Qt::LeftButton);
    EXPECT_TRUE(d.ended());
    EXPECT_FALSE(d.isVisible());
}

} // namespace
