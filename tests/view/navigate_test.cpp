// Zoom, pan and reset of the plane view, the turn and reset of the space view, and the
// precision of the pointer's coordinates: checked on the transform and on the pictures drawn
// through it.
#include "common/fixture.h"

#include "plane_samples.h"
#include "space_samples.h"
#include "view/drawing.h"
#include "view/fit/navigate.h"
#include "view/fit/spacefit.h"
#include "view/planeview.h"
#include "view/spaceview.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <set>
#include <utility>

namespace {

class PlaneNavigateTest : public TrazolaTest {
  protected:
    void SetUp() override {
        TrazolaTest::SetUp();
        makeSurfaces(409, 407);
    }
    // The unit circle (or one of radius r), fitted and drawn.
    void drawCircle(Extended r = 1) {
        planetest::fillCircle(600, r);
        planetest::fitStore();
        AppState.curveDrawn = true;
        drawPlaneView();
        ASSERT_TRUE(AppState.curveDrawn);
    }
    QImage picture() const { return drawSurface->image().copy(); }
    // Every pixel strictly inside the frame is white, grey or black: the only colours the
    // plane view draws.
    bool onlyViewColours() const {
        const QRect inside = insideFrame(*drawSurface);
        return countPixels(drawSurface->image(), inside, [](unsigned c) {
                   return c == planetest::kWhite || c == planetest::kGrey || c == planetest::kBlack;
               }) == inside.width() * inside.height();
    }
};

// Within the precision of the offsets (a point's pixel is known to 1 part in 2^64 of its
// offset, so up to about 1e15 times the fitted scale for a unit curve).
TEST_F(PlaneNavigateTest, ZoomKeepsTheWorldPointUnderThePointer) {
    drawCircle();
    struct Case {
        Extended factor, x, y;
    } cases[] = {{1.25L, 100, 80},  {1 / 1.25L, 100, 80}, {1.25L, 333.5L, 12.5L},
                 {1e6L, 205, 203},  {1e-6L, 17, 390},     {std::pow(1.25L, 7), 290.25L, 51.75L},
                 {1e12L, 303, 202}, {1e-300L, 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "factor " << static_cast<double>(c.factor));
        planetest::fitStore();
        const Vec2 w = planeWorldPoint(c.x, c.y);
        const Extended s = AppState.planeScale;
        ASSERT_TRUE(zoomPlaneView(c.factor, c.x, c.y));
        EXPECT_EQ(AppState.planeScale, s * c.factor);
        // The world point lands on the pointer to well within a device pixel at any ratio.
        EXPECT_NEAR(static_cast<double>(AppState.planeScale * w.x + AppState.planeOffsetX - c.x), 0,
                    0.25);
        EXPECT_NEAR(static_cast<double>(AppState.planeOffsetY - AppState.planeScale * w.y - c.y), 0,
                    0.25);
    }
}

TEST_F(PlaneNavigateTest, ManyWheelStepsInAndOutLeaveThePointOnItsPixel) {
    drawCircle();
    const ScreenPoint on = mapPlanePoint(1, 0); // a sample of the circle
    const Extended fitted = AppState.planeScale;
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(zoomPlaneView(1.25L, on.x + 0.3L, on.y - 0.2L));
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(zoomPlaneView(1 / 1.25L, on.x + 0.3L, on.y - 0.2L));
    EXPECT_NEAR(static_cast<double>(AppState.planeScale / fitted), 1, 1e-15);
    EXPECT_EQ(mapPlanePoint(1, 0), on);
}

TEST_F(PlaneNavigateTest, ZoomBeyondTheRangeOfTheArithmeticIsRefusedAndChangesNothing) {
    drawCircle();
    const Extended bad[] = {0, -2, std::numeric_limits<Extended>::infinity(),
                            std::numeric_limits<Extended>::quiet_NaN()};
    for (Extended f : bad) {
        const Extended s = AppState.planeScale;
        EXPECT_FALSE(zoomPlaneView(f, 100, 100));
        EXPECT_EQ(AppState.planeScale, s);
    }
    // Zooming on and on in either direction stops at the limits, and stays there.
    for (Extended step : {1e300L, 1e-300L}) {
        planetest::fitStore();
        int accepted = 0;
        while (zoomPlaneView(step, 204, 203) && accepted < 100)
            ++accepted;
        EXPECT_LT(accepted, 100);
        EXPECT_GE(AppState.planeScale, kMinPlaneScale);
        EXPECT_LE(AppState.planeScale, kMaxPlaneScale);
        const Extended s = AppState.planeScale, x0 = AppState.planeOffsetX;
        EXPECT_FALSE(zoomPlaneView(step, 204, 203));
        EXPECT_EQ(AppState.planeScale, s);
        EXPECT_EQ(AppState.planeOffsetX, x0);
        drawPlaneView(); // and the picture there is still drawn, only in the view's colours
        EXPECT_TRUE(AppState.curveDrawn);
        EXPECT_TRUE(onlyViewColours());
    }
}

// At every zoom from 1e-300 to 1e300 of the fitted scale the view is drawn in its own colours;
// at the extremes the circle is a short line through the pointer (zoomed in about a sample) or
// a dot (zoomed out), never a smear of stray lines.
TEST_F(PlaneNavigateTest, ExtremeZoomsDrawOnlyWhatIsThere) {
    drawCircle();
    // The unrounded image of the sample (1, 0).
    const Extended atX = AppState.planeScale + AppState.planeOffsetX, atY = AppState.planeOffsetY;
    const ScreenPoint on = mapPlanePoint(1, 0);
    const QRect inside = insideFrame(*drawSurface);
    for (Extended factor : {1e-300L, 1e-6L, 1e6L, 1e300L}) {
        SCOPED_TRACE(testing::Message() << static_cast<double>(factor));
        planetest::fitStore();
        ASSERT_TRUE(zoomPlaneView(factor, atX, atY));
        drawPlaneView();
        ASSERT_TRUE(AppState.curveDrawn);
        EXPECT_TRUE(onlyViewColours());
        const int black = countPixels(*drawSurface, inside, planetest::kBlack);
        if (factor == 1e6L) {
            // The circle near (1, 0) is a vertical line through the pointer across the area.
            EXPECT_EQ(rgbAt(*drawSurface, on.x, on.y), planetest::kBlack);
            EXPECT_GE(black, inside.height() - 2);
            EXPECT_LE(black, 3 * inside.height());
        } else if (factor > 1) {
            // Extended reals locate a point only to 1 part in 2^64 of its offset: at 1e300 the
            // curve lies somewhere off the area, and nothing stray is drawn in its place.
            EXPECT_LE(black, 3 * inside.height());
        } else {
            EXPECT_LE(black, 4);
        }
    }
}

// The tick marks at the integers never crowd into a band: wherever they are drawn they stand
// at least two pixels apart, from a millionth of the fitted scale to a million times it; a
// circle a million units wide, which shows no ticks at its fitted scale, shows them one unit
// apart at a million times it.
TEST_F(PlaneNavigateTest, TicksStayApartAtEveryZoom) {
    for (Extended radius : {1.0L, 1e6L}) {
        drawCircle(radius);
        const Extended fitted = AppState.planeScale;
        for (Extended factor : {1e-6L, 1e-3L, 0.1L, 1.0L, 10.0L, 1e3L, 1e6L}) {
            SCOPED_TRACE(testing::Message() << "radius " << static_cast<double>(radius)
                                            << " factor " << static_cast<double>(factor));
            planetest::fitStore();
            const ScreenPoint o = mapPlanePoint(0, 0);
            ASSERT_TRUE(zoomPlaneView(factor, o.x, o.y)); // the origin stays in view
            drawPlaneView();
            // Tick pixels: grey just above the x axis.
            std::set<int> columns;
            const int row = o.y - 1;
            for (int x = 2; x < drawSurface->width() - 2; ++x)
                if (rgbAt(*drawSurface, x, row) == planetest::kGrey) columns.insert(x);
            columns.erase(o.x); // the y axis crosses there
            int last = -10;
            for (int x : columns) {
                EXPECT_GE(x - last, 2) << "ticks crowd at column " << x;
                last = x;
            }
            if (radius > 1 && factor == 1e6L) {
                EXPECT_GE(columns.size(), 2u);
                const Extended spacing = fitted * factor; // pixels per unit
                for (int x : columns)
                    EXPECT_NEAR(std::remainder(static_cast<double>((x - o.x) / spacing), 1.0), 0,
                                2 / static_cast<double>(spacing));
            }
        }
    }
}

TEST_F(PlaneNavigateTest, PanMovesThePictureByTheDrag) {
    drawCircle();
    const QImage before = picture();
    const int moves[][2] = {{17, -9}, {-40, 25}, {0, 3}};
    int dx = 0, dy = 0;
    for (const auto& m : moves) {
        ASSERT_TRUE(panPlaneView(m[0], m[1]));
        dx += m[0];
        dy += m[1];
    }
    drawPlaneView();
    const QImage after = picture();
    // Every pixel inside the frame that was inside it before the move shows what it showed.
    const QRect inside = insideFrame(*drawSurface);
    int compared = 0, differ = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (inside.contains(x - dx, y - dy)) {
                ++compared;
                differ += rgbAt(after, x, y) != rgbAt(before, x - dx, y - dy);
            }
    EXPECT_GT(compared, 100000);
    EXPECT_EQ(differ, 0);
    EXPECT_NE(after, before);
}

TEST_F(PlaneNavigateTest, ResetGivesTheFittedPicturePixelForPixel) {
    drawCircle();
    const QImage fitted = picture();
    const Extended s = AppState.planeScale, x0 = AppState.planeOffsetX, y0 = AppState.planeOffsetY;
    ASSERT_TRUE(zoomPlaneView(3.7L, 120.5L, 80));
    ASSERT_TRUE(panPlaneView(-33, 12.5L));
    rescalePlaneView(2);
    ASSERT_NE(picture(), fitted);
    AppState.figureOk = true;
    resetPlaneView();
    EXPECT_EQ(AppState.planeScale, s);
    EXPECT_EQ(AppState.planeOffsetX, x0);
    EXPECT_EQ(AppState.planeOffsetY, y0);
    drawPlaneView();
    EXPECT_EQ(picture(), fitted);
}

TEST_F(PlaneNavigateTest, ResetLeavesTheProportionVerdictAsItIs) {
    drawCircle();
    AppState.figureOk = false; // as a space curve shown after this plane one may leave it
    resetPlaneView();
    EXPECT_FALSE(AppState.figureOk);
}

TEST_F(PlaneNavigateTest, RescaleMultipliesAboutTheCentreOfTheAreaWhateverTheZoom) {
    drawCircle();
    const Rect32& v = AppState.viewRect;
    const Extended xc = (static_cast<Extended>(v.right) + v.left) / 2;
    const Extended yc = (static_cast<Extended>(v.bottom) + v.top) / 2;
    // On the fitted view: the box centred again after the scale, as ever.
    const Extended s = AppState.planeScale;
    scalePlaneViewAboutCentre(2);
    EXPECT_EQ(AppState.planeScale, 2 * s);
    const Extended x0 = AppState.planeOffsetX, y0 = AppState.planeOffsetY;
    centrePlaneView();
    EXPECT_EQ(AppState.planeOffsetX, x0);
    EXPECT_EQ(AppState.planeOffsetY, y0);
    // On a zoomed and panned view the world point at the centre of the area stays there.
    ASSERT_TRUE(zoomPlaneView(1.25L, 50, 60));
    ASSERT_TRUE(panPlaneView(30, -20));
    const Vec2 w = planeWorldPoint(xc, yc);
    scalePlaneViewAboutCentre(3);
    EXPECT_NEAR(static_cast<double>(AppState.planeScale * w.x + AppState.planeOffsetX - xc), 0,
                1e-9);
    EXPECT_NEAR(static_cast<double>(AppState.planeOffsetY - AppState.planeScale * w.y - yc), 0,
                1e-9);
}

TEST_F(PlaneNavigateTest, CoordinateDecimalsTellNeighbouringDevicePixelsApart) {
    struct Case {
        Extended scale;
        double ratio;
        int decimals;
    } cases[] = {{1, 1, 2},   {100, 1, 2},      {100, 2, 3},
                 {101, 1, 3}, {190, 1, 3},      {1e3, 1, 3},
                 {1e3, 2, 4}, {1e6, 1, 6},      {1e-6, 1, 2},
                 {0, 1, 2},   {1e300L, 1, 300}, {std::numeric_limits<Extended>::infinity(), 1, 2}};
    for (const Case& c : cases) {
        AppState.planeScale = c.scale;
        EXPECT_EQ(planeCoordinateDecimals(c.ratio), c.decimals)
            << "scale " << static_cast<double>(c.scale) << " ratio " << c.ratio;
    }
}

// The turn of a drag of `pixels` logical pixels, in the user's units: half a degree a pixel.
Extended dragged(int pixels) {
    return pixels * 0.5L * std::numbers::pi_v<Extended> / 180;
}

class SpaceNavigateTest : public TrazolaTest {
  protected:
    void SetUp() override {
        TrazolaTest::SetUp();
        makeSurfaces();
        spacetest::fillHelix(600);
        spacetest::fitToSamples();
        AppState.curveDrawn = true;
        drawSpaceView();
    }
    Vec3 centre() const {
        const SpaceBounds& b = AppState.spaceBounds;
        return {(static_cast<Extended>(b.xMax) + b.xMin) / 2,
                (static_cast<Extended>(b.yMax) + b.yMin) / 2,
                (static_cast<Extended>(b.zMax) + b.zMin) / 2};
    }
    // The unrounded image of p for the central eye (or another).
    QPointF image(const Vec3& p, int eye = kCentralEye) const {
        Extended x, y;
        projectEyeExact(eye, static_cast<float>(p.x), static_cast<float>(p.y),
                        static_cast<float>(p.z), x, y);
        return {static_cast<double>(x), static_cast<double>(y)};
    }
    // How far p lies from the eye along the depth axis (negative: the axis points to the eye).
    Extended depth(const Vec3& p, int eye) const {
        const SpaceProjectionRecord& pr = AppState.spaceProjection;
        return dot(pr.depthAxis, p) + pr.depthOffset[eye];
    }
};

// A turn keeps the centre of the box at its depth for every eye, not only at its place on the
// screen of the central eye (where a change of depth would not show): the two eyes' images of
// it stay too.
TEST_F(SpaceNavigateTest, ATurnKeepsTheDepthOfTheBoxCentre) {
    const Vec3 c = centre();
    Extended before[3];
    QPointF images[3];
    for (int e : {kLeftEye, kRightEye, kCentralEye}) {
        before[e] = depth(c, e);
        images[e] = image(c, e);
        ASSERT_GT(std::fabs(before[e]), 1); // the eye stands off the box
    }
    const std::pair<int, int> drags[] = {{40, 0}, {0, -25}, {200, 90}, {-360, 17}};
    for (const auto& [across, upDown] : drags) {
        turnSpaceView(dragged(across), dragged(upDown));
        for (int e : {kLeftEye, kRightEye, kCentralEye}) {
            SCOPED_TRACE(e);
            EXPECT_NEAR(static_cast<double>(depth(c, e) / before[e]), 1, 1e-12);
            EXPECT_NEAR(image(c, e).x(), images[e].x(), 1e-6);
            EXPECT_NEAR(image(c, e).y(), images[e].y(), 1e-6);
        }
    }
}

// Half a degree a pixel: a drag of 180 pixels across is a quarter turn (the turn itself is
// checked against the axes in AQuarterTurnAcrossBringsTheLeftSideToTheFront).
TEST(SpaceNavigate, TheDragTurnsHalfADegreeAPixel) {
    EXPECT_NEAR(static_cast<double>(180 * kTurnPerPixel), std::numbers::pi / 2, 1e-15);
}

TEST_F(SpaceNavigateTest, TurnAndResetGiveTheFittedPicturePixelForPixel) {
    const QImage fitted = drawSurface->image().copy();
    turnSpaceView(dragged(40), dragged(-25));
    drawSpaceView();
    EXPECT_NE(drawSurface->image(), fitted);
    rescaleSpaceView(1.5L);
    resetSpaceView();
    drawSpaceView();
    EXPECT_EQ(drawSurface->image(), fitted);
}

TEST_F(SpaceNavigateTest, TheCentreOfTheBoxStaysAndTheNearSideFollowsTheDrag) {
    const Vec3 c = centre();
    const QPointF at = image(c);
    const Vec3 toEye = AppState.spaceProjection.depthAxis; // the near side of the centre
    const Vec3 near = c + 0.5L * toEye;
    const QPointF nearBefore = image(near);
    turnSpaceView(dragged(10), 0); // dragged to the right
    EXPECT_NEAR(image(c).x(), at.x(), 1e-9);
    EXPECT_NEAR(image(c).y(), at.y(), 1e-9);
    EXPECT_GT(image(near).x(), nearBefore.x() + 1);
    const QPointF nearAcross = image(near);
    turnSpaceView(0, dragged(10)); // dragged down
    EXPECT_GT(image(near).y(), nearAcross.y() + 1);
    EXPECT_NEAR(image(c).x(), at.x(), 1e-9);
    EXPECT_NEAR(image(c).y(), at.y(), 1e-9);
}

TEST_F(SpaceNavigateTest, AQuarterTurnAcrossBringsTheLeftSideToTheFront) {
    const SpaceProjectionRecord before = AppState.spaceProjection;
    const Extended s = norm(before.rightAxis);
    turnSpaceView(std::numbers::pi_v<Extended> / 2, 0);
    const SpaceProjectionRecord& after = AppState.spaceProjection;
    // The new direction toward the eye is the old left; the screen's vertical stays.
    EXPECT_NEAR(static_cast<double>(after.depthAxis.x + before.rightAxis.x / s), 0, 1e-15);
    EXPECT_NEAR(static_cast<double>(after.depthAxis.y + before.rightAxis.y / s), 0, 1e-15);
    EXPECT_NEAR(static_cast<double>(after.depthAxis.z + before.rightAxis.z / s), 0, 1e-15);
    for (int k = 0; k < 3; ++k) {
        const Extended b[3] = {before.downAxis.x, before.downAxis.y, before.downAxis.z};
        const Extended a[3] = {after.downAxis.x, after.downAxis.y, after.downAxis.z};
        EXPECT_NEAR(static_cast<double>(a[k] - b[k]), 0, 1e-12 * static_cast<double>(s));
    }
}

TEST_F(SpaceNavigateTest, ADragBackUndoesTheTurnAndBothEyesFollowIt) {
    const SpaceProjectionRecord before = AppState.spaceProjection;
    const Vec3f p{0.3f, -0.7f, 2.1f};
    const ScreenPoint left = projectLeft(p), right = projectRight(p);
    turnSpaceView(dragged(35), 0);
    turnSpaceView(0, dragged(-12));
    EXPECT_NE(projectLeft(p), left);
    EXPECT_NE(projectRight(p), right);
    turnSpaceView(0, dragged(12));
    turnSpaceView(dragged(-35), 0);
    EXPECT_EQ(projectLeft(p), left);
    EXPECT_EQ(projectRight(p), right);
    const SpaceProjectionRecord& after = AppState.spaceProjection;
    for (int e = 0; e < 2; ++e) {
        EXPECT_NEAR(static_cast<double>(after.screenX0[e] - before.screenX0[e]), 0, 1e-9);
        EXPECT_NEAR(static_cast<double>(after.rightOffset[e] - before.rightOffset[e]), 0, 1e-6);
    }
}

} // namespace
