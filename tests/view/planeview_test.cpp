#include "common/fixture.h"

#include "plane_samples.h"
#include "platform/text.h"
#include "state/errors.h"
#include "view/drawing.h"
#include "view/planeview.h"

#include <cmath>
#include <cstdio>
#include <limits>

using namespace planetest;

namespace {

class PlaneViewTest : public TrazolaTest {
  protected:
    // A square view rectangle of 400 x 400 pixels.
    void makeSquareSurfaces() { makeSurfaces(409, 407); }

    // The unit transform: screen (x, y) is world (x, -y).
    void unitTransform() {
        AppState.planeScale = 1;
        AppState.planeOffsetX = 0;
        AppState.planeOffsetY = 0;
    }

    bool interiorIsWhite() const {
        const QRect inside = insideFrame(*drawSurface);
        return countPixels(*drawSurface, inside, kWhite) == inside.width() * inside.height();
    }

    QString messageText(ErrorCode code) const { return platform::fromWin1252(errorText(code)); }
};

TEST_F(PlaneViewTest, ProportionTestRefusesBoxesMoreThanTenTimesWiderThanHigh) {
    makeSquareSurfaces();
    const Extended inf = std::numeric_limits<float>::infinity();
    struct Case {
        Extended width, height;
        bool drawn;
    } cases[] = {{12, 1, false}, {9, 1, true},  {10, 1, true},    {1, 12, false},
                 {1, 9, true},   {1, 10, true}, {inf, inf, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        boxes.clear();
        drawSurface->clearWhite();
        AppState.planeBounds = {static_cast<float>(-c.width / 2), static_cast<float>(-c.height / 2),
                                static_cast<float>(c.width / 2), static_cast<float>(c.height / 2)};
        setPlaneView();
        EXPECT_EQ(AppState.figureOk, c.drawn);
        AppState.curveDrawn = true;
        drawPlaneView();
        EXPECT_EQ(AppState.curveDrawn, c.drawn);
        if (c.drawn) {
            EXPECT_TRUE(boxes.empty());
            EXPECT_GT(countPixels(*drawSurface, wholeImage(*drawSurface), kGrey), 0); // the axes
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(lastBoxText(), messageText(kDisproportionate));
            EXPECT_TRUE(interiorIsWhite());
        }
    }
}

TEST_F(PlaneViewTest, MoreThanFiveOverflowsRefuseAfterTheProportionTest) {
    makeSquareSurfaces();
    fillCircle(100);
    fitStore();
    AppState.overflowCount[1] = 5;
    AppState.curveDrawn = true;
    drawPlaneView();
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(AppState.curveDrawn);
    EXPECT_GT(countPixels(*drawSurface, wholeImage(*drawSurface), kBlack), 0);

    AppState.overflowCount[1] = 6;
    drawPlaneView();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(lastBoxText(), messageText(kTooManyOverflows));
    EXPECT_FALSE(AppState.curveDrawn);
    EXPECT_TRUE(interiorIsWhite());

    AppState.figureOk = false; // both faults: the proportion is reported
    drawPlaneView();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(lastBoxText(), messageText(kDisproportionate));
}

TEST_F(PlaneViewTest, UnitCircleIsCentredWithTheWidenedBox) {
    makeSurfaces();
    fillCircle(3000);
    fitStore();
    const Rect32 v = AppState.viewRect;
    const Extended w = v.right - v.left, h = v.bottom - v.top;
    EXPECT_NEAR(AppState.planeScale, std::min(w, h) / 2.1L, 1e-4);
    EXPECT_NEAR(AppState.planeOffsetX, (v.left + v.right) / 2.0L, 1e-4);
    EXPECT_NEAR(AppState.planeOffsetY, (v.top + v.bottom) / 2.0L, 1e-4);
    drawPlaneView();
    EXPECT_TRUE(boxes.empty());

    // Every sample is the start pixel of a black segment.
    for (int i = 0; i < 3000; i += 7) {
        const PlaneSample& p = planeSampleAt(i);
        const ScreenPoint sp = mapPlanePoint(p.x, p.y);
        ASSERT_EQ(rgbAt(*drawSurface, sp.x, sp.y), kBlack) << i;
    }
    // The black pixels span 2 S + 1 pixels about the centre of the view rectangle.
    int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
    for (int y = 0; y < drawSurface->height(); ++y)
        for (int x = 0; x < drawSurface->width(); ++x)
            if (rgbAt(*drawSurface, x, y) == kBlack && x > 1 && y > 1 &&
                x < drawSurface->width() - 2 && y < drawSurface->height() - 2) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    const Extended r = AppState.planeScale;
    EXPECT_NEAR((left + right) / 2.0, (v.left + v.right) / 2.0, 1.0);
    EXPECT_NEAR((top + bottom) / 2.0, (v.top + v.bottom) / 2.0, 1.0);
    EXPECT_NEAR(right - left, 2 * r, 1.5);
    EXPECT_NEAR(bottom - top, 2 * r, 1.5);
}

TEST_F(PlaneViewTest, AxesCarryTicksAtTheIntegersInsideTheBox) {
    makeSurfaces();
    SampleStore.planeCount = 0; // no curve: only the axes
    fitStore();
    drawPlaneView();
    const Extended s = AppState.planeScale;
    const int x0 = platform::roundSaturate(AppState.planeOffsetX);
    const int y0 = platform::roundSaturate(AppState.planeOffsetY);
    const int half = platform::roundSaturate(0.03L * s); // 7 pixels at S = 235.7
    ASSERT_GE(half, 3);
    for (int i : {-1, 1}) {
        SCOPED_TRACE(i);
        const int tx = platform::roundSaturate(s * i + AppState.planeOffsetX);
        const int ty = platform::roundSaturate(AppState.planeOffsetY - s * i);
        // The tick across the x axis at x = i, and the one across the y axis at y = i.
        EXPECT_EQ(rgbAt(*drawSurface, tx, y0 - half + 1), kGrey);
        EXPECT_EQ(rgbAt(*drawSurface, tx, y0 + half - 1), kGrey);
        EXPECT_EQ(rgbAt(*drawSurface, tx, y0 - half - 2), kWhite);
        EXPECT_EQ(rgbAt(*drawSurface, x0 - half + 1, ty), kGrey);
        EXPECT_EQ(rgbAt(*drawSurface, x0 + half - 1, ty), kGrey);
        EXPECT_EQ(rgbAt(*drawSurface, x0 + half + 2, ty), kWhite);
        // Halfway to the next integer there is only the axis line.
        const int mx = platform::roundSaturate(s * i / 2 + AppState.planeOffsetX);
        EXPECT_EQ(rgbAt(*drawSurface, mx, y0), kGrey);
        EXPECT_EQ(rgbAt(*drawSurface, mx, y0 - half + 1), kWhite);
    }
    // The tick at 0 lies on the other axis: the axes cross as a plain cross.
    EXPECT_EQ(rgbAt(*drawSurface, x0, y0 - half + 1), kGrey);
    EXPECT_EQ(rgbAt(*drawSurface, x0 - 2, y0 - 2), kWhite);
    // The axes run across the whole box.
    EXPECT_EQ(rgbAt(*drawSurface, AppState.viewRect.left + 1, y0), kGrey);
    EXPECT_EQ(rgbAt(*drawSurface, AppState.viewRect.right - 1, y0), kGrey);
    EXPECT_EQ(rgbAt(*drawSurface, x0, platform::roundSaturate(y0 + 1.04L * s)), kGrey);
    EXPECT_EQ(rgbAt(*drawSurface, x0, platform::roundSaturate(y0 + 1.06L * s)), kWhite);
}

TEST_F(PlaneViewTest, FarEndsArePulledInAlongTheSegment) {
    makeSurfaces();
    unitTransform();
    struct Case {
        Vec2f a, b;
        ScreenPoint end;
        bool visible;
    } cases[] = {
        {{100, -100}, {50000, -100}, {6100, 100}, true},     // longer component exactly 6000
        {{100, -100}, {50000, -25050}, {6100, 3100}, true},  // the direction is kept
        {{0, 0}, {-20000, 50000}, {-2400, -6000}, true},     // y is the longer component
        {{-100, -100}, {5999, -100}, {5999, 100}, true},     // 5999 is inside: not moved
        {{-100, -100}, {6000, -100}, {5900, 100}, true},     // 6000 counts as outside
        {{300, -100}, {1e30f, -100}, {6300, 100}, true},     // no saturation skews it
        {{50000, -100}, {50000, -100}, {50000, 100}, false}, // far, zero length: nothing
        {{6500, -300}, {6000, -300}, {6000, 300}, false},    // short, off the area: kept
        {{-23000, -300}, {23500, -300}, {505, 300}, true},   // from far off: past the area
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.b.x << "," << c.b.y);
        drawSurface->clearWhite();
        setRasterMode(kXorMark);
        selectPen(Colour::Cyan);
        ScreenPoint start, end;
        drawPlaneSegment(drawSurface.get(), c.a, c.b, start, end);
        EXPECT_EQ(start, mapPlanePoint(c.a.x, c.a.y));
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(countPixels(*drawSurface, wholeImage(*drawSurface), kRed) > 0, c.visible);
        // The line drawn is exactly the line start -> end: drawn again in XOR it vanishes.
        drawSurface->moveTo(start.x, start.y);
        drawSurface->lineTo(end.x, end.y);
        EXPECT_EQ(countPixels(*drawSurface, wholeImage(*drawSurface), kWhite),
                  drawSurface->width() * drawSurface->height());
    }
    // From x = -23000 the whole row shows, as the true segment crosses the area.
    drawSurface->clearWhite();
    ScreenPoint start, end;
    drawPlaneSegment(drawSurface.get(), {-23000, -300}, {23500, -300}, start, end);
    EXPECT_EQ(rgbAt(*drawSurface, 0, 300), kRed);
    EXPECT_EQ(rgbAt(*drawSurface, drawSurface->width() - 1, 300), kRed);
    setCopyMode();
}

TEST_F(PlaneViewTest, ARescaledViewKeepsItsAxesAcrossTheArea) {
    makeSurfaces();
    fillCircle(3000);
    fitStore();
    rescalePlaneView(30); // the box is now 14 000 pixels wide
    const int y0 = platform::roundSaturate(AppState.planeOffsetY);
    const int x0 = platform::roundSaturate(AppState.planeOffsetX);
    for (int x = 2; x < drawSurface->width() - 2; x += 50)
        EXPECT_EQ(rgbAt(*drawSurface, x, y0), kGrey) << x;
    for (int y = 2; y < drawSurface->height() - 2; y += 50)
        EXPECT_EQ(rgbAt(*drawSurface, x0, y), kGrey) << y;
}

TEST_F(PlaneViewTest, ImplicitCurvesLiftThePenWhereTheFlagIsNotPositive) {
    makeSurfaces();
    AppState.planeImplicit = true;
    AppState.planeBounds = {-1.05f, -1.05f, 1.05f, 1.05f}; // the tracer's domain
    finishPlaneCurve(false);
    // Flags 1, 0, 1, 0, 1 along y = 0.5: only 1 -> 2 and 3 -> 4 are joined.
    const float xs[] = {-0.8f, -0.4f, 0.0f, 0.4f, 0.8f};
    SampleStore.planeCount = 4;
    for (int i = 0; i <= 4; ++i) {
        planeSampleAt(i) = {};
        planeSampleAt(i).t = i % 2 == 0 ? 1.0f : 0.0f;
        planeSampleAt(i).x = xs[i];
        planeSampleAt(i).y = 0.5f;
    }
    drawPlaneView();
    auto at = [&](float x, float y) {
        const ScreenPoint p = mapPlanePoint(x, y);
        return rgbAt(*drawSurface, p.x, p.y);
    };
    EXPECT_EQ(at(-0.6f, 0.5f), kWhite);
    EXPECT_EQ(at(-0.2f, 0.5f), kBlack);
    EXPECT_EQ(at(0.2f, 0.5f), kWhite);
    EXPECT_EQ(at(0.6f, 0.5f), kBlack);
    // The grey domain rectangle, drawn even for an empty curve.
    SampleStore.planeCount = 0;
    drawPlaneView();
    EXPECT_EQ(at(-0.2f, 0.5f), kWhite);
    EXPECT_EQ(at(0.5f, -1.05f), kGrey);
    EXPECT_EQ(at(1.05f, 0.5f), kGrey);
    EXPECT_EQ(at(-0.5f, 1.05f), kGrey);
    EXPECT_EQ(at(-1.05f, -0.5f), kGrey);
}

TEST_F(PlaneViewTest, RescaleByTwoDoublesDistancesAboutTheBoxCentre) {
    makeSurfaces();
    fillCircle(3000, 0.5L, 0.2L, 0.1L);
    fitStore();
    const Rect32 v = AppState.viewRect;
    const Extended s = AppState.planeScale;
    const ScreenPoint before = mapPlanePoint(0.2f, 0.6f); // the top of the circle
    rescalePlaneView(2);
    EXPECT_NEAR(AppState.planeScale, 2 * s, 1e-9);
    // The box centre stays at the centre of the view rectangle.
    const PlaneBounds& b = AppState.planeBounds;
    const Extended cx = AppState.planeScale * (b.xMin + b.xMax) / 2 + AppState.planeOffsetX;
    const Extended cy = AppState.planeOffsetY - AppState.planeScale * (b.yMin + b.yMax) / 2;
    EXPECT_NEAR(cx, (v.left + v.right) / 2.0L, 1e-6);
    EXPECT_NEAR(cy, (v.top + v.bottom) / 2.0L, 1e-6);
    const ScreenPoint after = mapPlanePoint(0.2f, 0.6f);
    EXPECT_NEAR(after.x - cx, 2 * (before.x - (v.left + v.right) / 2.0L), 1.5);
    EXPECT_NEAR(after.y - cy, 2 * (before.y - (v.top + v.bottom) / 2.0L), 1.5);
    EXPECT_EQ(rgbAt(*drawSurface, after.x, after.y), kBlack); // the circle redrawn there
}

TEST_F(PlaneViewTest, TheSameCurveAlwaysGivesTheSamePicture) {
    makeSurfaces();
    fillCircle(300);
    fitStore();
    selectPen(Colour::Black);
    drawPlaneView();
    const QImage first = drawSurface->image().copy();
    setRasterMode(kXorMark);
    selectPen(Colour::Magenta); // as a construction leaves it
    drawPlaneView();
    EXPECT_EQ(drawSurface->image(), first);
    EXPECT_EQ(AppState.rasterMode, kCopyCode);
}

TEST_F(PlaneViewTest, NotANumberDrawsNoStrayLine) {
    makeSurfaces();
    fillCircle(300);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    planeSampleAt(75).x = nan; // the top of the circle, 60 pixels below the field's top
    planeSampleAt(75).y = nan;
    fitStore();
    drawPlaneView();
    // A NaN saturates to the corner (0, 0): no line may run toward it.
    int black = 0;
    for (int y = 2; y < 50; ++y)
        for (int x = 2; x < 200; ++x)
            black += rgbAt(*drawSurface, x, y) == kBlack;
    EXPECT_EQ(black, 0);
    EXPECT_GT(countPixels(*drawSurface, wholeImage(*drawSurface), kBlack),
              1000); // the rest of the circle is there
}

// A box far beyond the 32-bit integers (a loaded file may hold one): the axes are drawn and the
// tick loop ends.
TEST_F(PlaneViewTest, BoxBeyondTheIntegersDrawsItsAxes) {
    makeSurfaces();
    SampleStore.planeCount = 1;
    planeSampleAt(0).x = -12, planeSampleAt(0).y = -1.27e38f;
    planeSampleAt(1).x = 1.6e37f, planeSampleAt(1).y = 3.2e37f;
    fitStore();
    drawPlaneView();
    EXPECT_TRUE(boxes.empty());
    EXPECT_GT(countPixels(*drawSurface, wholeImage(*drawSurface), kGrey), 100);
}

} // namespace

// Boxes whose integers lie beyond the 32-bit range, or so many that they merge into the axis
// line, cost no more than a unit box: only the ticks that can reach the area are visited.
TEST_F(PlaneViewTest, AxesOfHugeOrFarBoxesReturnAtOnce) {
    makeSquareSurfaces();
    const struct Case {
        PlaneBounds box;
        bool xAxisShows;
    } cases[] = {
        {{3e9f, 3e9f, 3.000001e9f, 3.000001e9f}, false},       // an implicit rectangle far out
        {{2147483000.f, -500, 2147484000.f, 500}, true},       // across the 32-bit limit
        {{-2147484000.f, -500, -2147483000.f, 500}, true},     // and its negative side
        {{-3e38f, -3e38f, 3e38f, 3e38f}, true},                // huge
        {{2147483500.f, 2147483500.f, 2.2e9f, 2.2e9f}, false}, // the last tick at INT32_MAX
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.box.xMin << " " << c.box.yMin);
        AppState.planeImplicit = true; // the box is the typed domain, not widened
        AppState.planeBounds = c.box;
        setPlaneView();
        ASSERT_TRUE(AppState.figureOk);
        SampleStore.planeCount = 0;
        drawPlaneView();
        const int y0 = platform::roundSaturate(AppState.planeOffsetY);
        const int mid = drawSurface->width() / 2;
        if (c.xAxisShows) {
            EXPECT_EQ(rgbAt(*drawSurface, mid, y0), kGrey);
        }
        // The grey domain rectangle is there; ticks, if any show, lie on the x axis.
        const ScreenPoint corner = mapPlanePoint(c.box.xMin, c.box.yMin);
        EXPECT_EQ(rgbAt(*drawSurface, mid, corner.y), kGrey);
        const int top = mapPlanePoint(c.box.xMin, c.box.yMax).y;
        for (int y = 4; y < drawSurface->height() - 4; ++y) {
            if (std::abs(y - y0) > 1 && y != corner.y && y != top) {
                ASSERT_EQ(rgbAt(*drawSurface, mid + 1, y), kWhite) << y;
            }
        }
    }
    // A unit box rescaled by 1e8: the tick at 0 is the only one near the area.
    AppState.planeImplicit = false;
    fillCircle(300);
    fitStore();
    rescalePlaneView(1e8L);
    EXPECT_EQ(rgbAt(*drawSurface, drawSurface->width() / 2 + 3,
                    platform::roundSaturate(AppState.planeOffsetY)),
              kGrey);
}

namespace {

// The mean distance, in device pixels, of the black pixels near the unit circle of the plane
// transform in force from that circle. Device pixel i stands for the device coordinate i, as
// the surface rounds coordinate v to rint(v * ratio).
Extended meanDistanceFromUnitCircle(const platform::Surface& s) {
    const Extended k = s.ratio();
    const Extended cx = AppState.planeOffsetX * k, cy = AppState.planeOffsetY * k;
    const Extended r = AppState.planeScale * k;
    Extended sum = 0;
    int count = 0;
    for (int y = 0; y < s.image().height(); ++y)
        for (int x = 0; x < s.image().width(); ++x) {
            const Extended d = std::fabs(std::hypot(x - cx, y - cy) - r);
            if (d < 8 && rgbAt(s, x, y) == kBlack) {
                sum += d;
                ++count;
            }
        }
    return count ? sum / count : 1e9L;
}

} // namespace

// At a scale of 2 the curve's points are rounded to device pixels, not to logical pixels
// first: the unit circle lies within a third of a device pixel of the true circle on average,
// where whole logical pixels put it more than 0.4 away.
TEST_F(PlaneViewTest, AtScaleTwoTheCurveIsRoundedToDevicePixels) {
    makeSurfaces(504, 591, 44, 51, 2.0);
    fillCircle(3000);
    fitStore();
    drawPlaneView();
    const Extended smooth = meanDistanceFromUnitCircle(*drawSurface);
    EXPECT_LT(smooth, 0.3L);

    // The same samples joined through their rounded logical points, as a view that rounds
    // first would draw them.
    drawSurface->clearWhite();
    selectPen(Colour::Black);
    for (int i = 1; i <= SampleStore.planeCount; ++i) {
        const ScreenPoint a = mapPlanePoint(planeSampleAt(i - 1).x, planeSampleAt(i - 1).y);
        const ScreenPoint b = mapPlanePoint(planeSampleAt(i).x, planeSampleAt(i).y);
        drawSurface->moveTo(a.x, a.y);
        drawSurface->lineTo(b.x, b.y);
    }
    const Extended jagged = meanDistanceFromUnitCircle(*drawSurface);
    EXPECT_GT(jagged, 0.4L);
    std::printf("unit circle at scale 2: %.3Lf device pixels from the true circle (rounded "
                "to logical pixels first: %.3Lf)\n",
                smooth, jagged);
}

// At a scale of 1 the unrounded points land on the pixels of the rounded ones: the view is
// the picture of its rounded points, pixel for pixel.
TEST_F(PlaneViewTest, AtScaleOneTheViewIsThePictureOfItsRoundedPoints) {
    makeSquareSurfaces();
    fillParabola(3000, -1.3L, 1.1L);
    fitStore();
    drawPlaneView();
    const QImage view = drawSurface->image().copy();

    drawSurface->clearWhite();
    setCopyMode();
    selectPen(Colour::Black);
    const Rect16& d = AppState.drawRect;
    drawSurface->rectangle(d.left + 1, d.top + 1, d.right - 1, d.bottom - 1, true);
    selectPen(Colour::Grey);
    auto rounded = [](Vec2f a, Vec2f b) {
        ScreenPoint start, end;
        drawPlaneSegment(nullptr, a, b, start, end);
        AppState.drawDC->moveTo(start.x, start.y);
        AppState.drawDC->lineTo(end.x, end.y);
    };
    const PlaneBounds& b = AppState.planeBounds;
    const Extended dx = (static_cast<Extended>(b.xMax) - b.xMin) / 200;
    const Extended dy = (static_cast<Extended>(b.yMax) - b.yMin) / 200;
    rounded({b.xMin, 0}, {b.xMax, 0});
    for (Extended x = std::trunc(b.xMin + dx); x <= std::trunc(b.xMax - dx); ++x)
        rounded({static_cast<float>(x), -0.03f}, {static_cast<float>(x), 0.03f});
    rounded({0, b.yMin}, {0, b.yMax});
    for (Extended y = std::trunc(b.yMin + dy); y <= std::trunc(b.yMax - dy); ++y)
        rounded({-0.03f, static_cast<float>(y)}, {0.03f, static_cast<float>(y)});
    selectPen(Colour::Black);
    for (int i = 1; i <= SampleStore.planeCount; ++i)
        rounded({planeSampleAt(i - 1).x, planeSampleAt(i - 1).y},
                {planeSampleAt(i).x, planeSampleAt(i).y});
    EXPECT_EQ(drawSurface->image(), view);
}
