#include "main_fixture.h"

#include "app/about.h"
#include "app/errors.h"
#include "app/maindialog.h"
#include "app/state.h"
#include "platform/text.h"
#include "store/store.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

namespace {

class MainDialogTest : public MainDialogFixture {
  protected:
    platform::Dialog& d() { return main->window(); }
    QRadioButton* radio(int id) { return d().controlAs<QRadioButton>(id); }
};

struct RuleCase {
    CurveKind kind;
    bool e126, e127, e128, e129;
    const char* label126;
};

class ConstructionRules : public MainDialogTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(ConstructionRules, EnableCheckAndLabelFollowTheSelectedKind) {
    const RuleCase c = GetParam();
    AppState.construction = kEvolute;
    d().checkRadioButton(126, 129, kEvolute);
    AppState.selectedKind = c.kind;
    applyConstructionRules();
    EXPECT_EQ(d().isControlEnabled(126), c.e126);
    EXPECT_EQ(d().isControlEnabled(127), c.e127);
    EXPECT_EQ(d().isControlEnabled(128), c.e128);
    EXPECT_EQ(d().isControlEnabled(129), c.e129);
    EXPECT_EQ(AppState.construction, kFrenetFrame);
    EXPECT_TRUE(radio(126)->isChecked());
    EXPECT_FALSE(radio(128)->isChecked());
    EXPECT_EQ(d().controlText(126), c.label126);
}

INSTANTIATE_TEST_SUITE_P(
    AllKinds, ConstructionRules,
    ::testing::Values(RuleCase{105, true, true, true, false, "Diedro de Frenet"},
                      RuleCase{107, false, false, false, false, "Diedro de Frenet"},
                      RuleCase{108, true, true, true, false, "Diedro de Frenet"},
                      RuleCase{109, true, true, true, false, "Diedro de Frenet"},
                      RuleCase{112, true, false, false, true, "Triedro de Frenet"},
                      RuleCase{113, false, false, false, false, "Triedro de Frenet"},
                      RuleCase{114, true, false, false, true, "Triedro de Frenet"}));

TEST_F(MainDialogTest, StartsWithKind105AndTheDihedronChecked) {
    EXPECT_TRUE(radio(105)->isChecked());
    EXPECT_TRUE(radio(126)->isChecked());
    EXPECT_EQ(d().controlText(126), "Diedro de Frenet");
    EXPECT_FALSE(d().isControlEnabled(129));
    EXPECT_EQ(AppState.shownKind, 105);
    EXPECT_EQ(AppState.scrollPos, 255);
    // The thumb starts at the bottom (position 255) although scrollPos is 255 too.
    EXPECT_EQ(d().controlAs<QScrollBar>(101)->value(), 255);
    EXPECT_EQ(AppState.mainDialog, &d());
    EXPECT_EQ(AppState.activeDialog, &d());
    EXPECT_FALSE(AppState.curveDrawn);
    EXPECT_NEAR(static_cast<double>(AppState.halfTurn), 3.1412654, 1e-6);
}

TEST_F(MainDialogTest, RadioGroupsCheckOneButtonEach) {
    QTest::mouseClick(radio(113), Qt::LeftButton);
    for (int id : {105, 107, 108, 109, 112, 114})
        EXPECT_FALSE(radio(id)->isChecked()) << id;
    EXPECT_TRUE(radio(113)->isChecked());
    QTest::mouseClick(radio(127), Qt::LeftButton);
    EXPECT_EQ(AppState.construction, kInvolute);
    for (int id : {126, 128, 129})
        EXPECT_FALSE(radio(id)->isChecked()) << id;
    // The check follows the state at the start of every message.
    AppState.selectedKind = kPlaneCurvature;
    d().command(9999);
    EXPECT_TRUE(radio(108)->isChecked());
    EXPECT_FALSE(radio(113)->isChecked());
}

TEST_F(MainDialogTest, AKindClickChangesOnlyTheSelection) {
    AppState.shownKind = kPlaneParametric;
    AppState.curveDrawn = true;
    d().command(112);
    EXPECT_EQ(AppState.selectedKind, kSpaceParametric);
    EXPECT_EQ(AppState.shownKind, kPlaneParametric);
    EXPECT_TRUE(AppState.curveDrawn);
    // The construction buttons stay as they were for the plane curve.
    EXPECT_EQ(d().controlText(126), "Diedro de Frenet");
    EXPECT_TRUE(d().isControlEnabled(127));
}

TEST_F(MainDialogTest, FocusGoesToTheScrollbarUnlessAnImplicitCurveIsHeld) {
    QWidget* scrollBar = d().control(101);
    d().control(1)->setFocus();
    d().command(105);
    EXPECT_EQ(d().focusWidget(), scrollBar);

    d().control(1)->setFocus();
    AppState.planeImplicit = true;
    d().command(126);
    EXPECT_NE(d().focusWidget(), scrollBar);

    AppState.planeImplicit = false;
    AppState.spaceImplicit = true;
    d().command(112);
    EXPECT_NE(d().focusWidget(), scrollBar);
}

TEST_F(MainDialogTest, GrabarWithoutACurveShowsError21) {
    d().command(130);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QString::fromUtf8("No existe curva para grabar."));
}

TEST_F(MainDialogTest, RepaintDrawsTheDialRimInGreyInCopyMode) {
    AppState.rasterMode = 1;
    AppState.dialDC->setRasterMode(platform::RasterMode::Xor);
    d().repaintNow();
    const QImage& img = AppState.dialDC->image();
    const Rect16& r = AppState.dialRect;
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
    EXPECT_EQ(AppState.rasterMode, 1); // the recorded mode is left as it was
}

TEST_F(MainDialogTest, TerminarEndsTheDialogAndReleasesTheStore) {
    d().command(1);
    EXPECT_TRUE(d().ended());
    EXPECT_EQ(SampleStore.planeBlocks[0], nullptr);
    EXPECT_EQ(SampleStore.spaceBlocks[4], nullptr);
}

TEST_F(MainDialogTest, ClosingTheWindowDoesWhatTerminarDoes) {
    d().close();
    EXPECT_TRUE(d().ended());
}

TEST_F(TrazolaTest, ShowErrorWithoutTextDoesNothing) {
    for (int code : {0, 13, 15, 18, 33, 127, 200}) {
        showError(static_cast<std::int16_t>(code));
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(sounds.empty());
}

TEST_F(TrazolaTest, ShowErrorShowsTheTextOverTheActiveDialog) {
    platform::Dialog owner(platform::dialogTemplate("FParam3D"), nullptr);
    AppState.activeDialog = &owner;
    showError(4);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QString::fromUtf8("No se permite el uso del caracter\"\"."));
    EXPECT_EQ(boxes[0].caption, QString::fromUtf8("¡¡¡ ERROR !!!"));
    EXPECT_EQ(boxes[0].icon, platform::MessageIcon::Stop);
    EXPECT_EQ(boxes[0].owner, &owner);
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0], platform::Sound::Stop);
    EXPECT_EQ(sounds[1], platform::Sound::Beep);
}

TEST_F(TrazolaTest, ErrorTextsAreWindows1252) {
    EXPECT_EQ(errorText(9), "Hay un error despues de:.");
    EXPECT_EQ(errorText(25),
              "Los l\xedmites de los par\xe1metros deben estar ordenados y ser distintos.");
    EXPECT_EQ(errorText(13), "");
}

// The credits dialog ends only through "Continuar": Escape and the frame's close button do
// nothing.
TEST_F(TrazolaTest, CreditsDialogClosesOnlyThroughContinuar) {
    platform::Dialog d(platform::dialogTemplate("About"), nullptr);
    AboutDialog about;
    d.start(&about);
    EXPECT_EQ(AppState.activeDialog, &d);
    d.show();
    QTest::keyClick(&d, Qt::Key_Escape);
    d.close();
    EXPECT_FALSE(d.ended());
    EXPECT_TRUE(d.isVisible());
    QTest::mouseClick(d.controlAs<QAbstractButton>(1), Qt::LeftButton);
    EXPECT_TRUE(d.ended());
    EXPECT_FALSE(d.isVisible());
}

} // namespace
