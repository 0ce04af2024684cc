// The table of constructions as the scroll handling reads it: the step of the checked kind and
// construction, and the end of an action.
#include "common/fixture.h"

#include "plane_samples.h"
#include "space_samples.h"
#include "view/constructions.h"
#include "view/planeview.h"

namespace {

class ConstructionTableTest : public TrazolaTest {
  protected:
    void SetUp() override {
        TrazolaTest::SetUp();
        makeSurfaces();
        openMainTemplate();
        spacetest::fillHelix(600);
        spacetest::fitToSamples();
        planetest::fillCircle(600);
        planetest::fitStore();
        AppState.curveDrawn = true;
        AppState.shownKind = kPlaneParametric;
        drawPlaneView();
    }
};

// The kind checked within an action changes the construction that runs: the marks drawn
// before the change go when it runs, and its end removes its own, so the picture, the dial
// and the readouts are those of before the action.
TEST_F(ConstructionTableTest, AKindChangedWithinAnActionLeavesNoMarks) {
    const QImage draw = drawSurface->image().copy(), dial = dialSurface->image().copy();
    AppState.construction = kFrenetFrame;
    const CurveKind kinds[] = {kPlaneParametric, kSpaceParametric, kPlaneCurvature,
                               kSpaceParametric};
    int pos = 90;
    for (CurveKind k : kinds) {
        AppState.selectedKind = k;
        AppState.scrollPos = static_cast<std::int16_t>(pos += 7);
        stepConstruction();
        EXPECT_FALSE(drawSurface->image() == draw) << k;
    }
    eraseConstruction();
    EXPECT_TRUE(drawSurface->image() == draw);
    EXPECT_TRUE(dialSurface->image() == dial);
    EXPECT_EQ(readout(ControlId::Main::kTValue), "");
    // A kind with no row for the construction draws nothing and leaves nothing.
    AppState.selectedKind = kPlaneParametric;
    stepConstruction();
    AppState.construction = kSphereCentres;
    stepConstruction();
    EXPECT_TRUE(dialSurface->image() == dial);
    eraseConstruction();
    EXPECT_TRUE(drawSurface->image() == draw);
}

} // namespace
