#include "common/fixture.h"

#include "plane_samples.h"
#include "platform/dialog.h"
#include "view/constructions.h"
#include "view/drawing.h"
#include "view/planeconstructions.h"
#include "view/planeview.h"
#include "view/readouts.h"

#include <limits>
#include <memory>
#include <vector>

using namespace planetest;

namespace {

namespace Main = ControlId::Main;

class PlaneConstructionTest : public TrazolaTest {
  protected:
    void SetUp() override {
        TrazolaTest::SetUp();
        makeSurfaces();
    }

    // The curve in the store drawn as the main dialog's repaint draws it: the dial face, then
    // the view. AppState.t0 and t1 are the parameter range, as typed.
    void showCurve() {
        fitStore();
        AppState.t0 = planeSampleAt(0).t;
        AppState.t1 = planeSampleAt(SampleStore.planeCount).t;
        selectPen(Colour::Grey);
        const Rect16& r = AppState.dialRect;
        dialSurface->ellipse(r.left + 2, r.top + 2, r.right - 2, r.bottom - 2, true);
        dialSurface->ellipse(r.left + 4, r.top + 4, r.right - 4, r.bottom - 4, true);
        drawPlaneView();
        AppState.curveDrawn = true;
    }

    // One scrollbar step of construction c to position pos, as the scroll handling makes it.
    static void step(ConstructionKind c, int pos) {
        AppState.prevScrollPos = AppState.scrollPos;
        AppState.scrollPos = static_cast<std::int16_t>(pos);
        constructionRow(c, kPlaneParametric)->step();
    }

    // The sample that position pos selects.
    static int sampleAt(int pos) {
        const Extended t0 = planeSampleAt(0).t;
        const Extended step = (planeSampleAt(SampleStore.planeCount).t - t0) / 254;
        return indexAtParameter(t0 + step * pos);
    }

    static ScreenPoint screenOf(Extended x, Extended y) {
        return mapPlanePoint(static_cast<float>(x), static_cast<float>(y));
    }
    static ScreenPoint midpoint(ScreenPoint a, ScreenPoint b) {
        return {(a.x + b.x) / 2, (a.y + b.y) / 2};
    }
    static bool near(const platform::Surface& s, ScreenPoint p, unsigned rgb) {
        return colourNear(s, p.x, p.y, rgb);
    }

    unsigned pixel(ScreenPoint p) const { return rgbAt(*drawSurface, p.x, p.y); }
};

TEST_F(PlaneConstructionTest, IndexAtParameterFindsTheLastSampleNotAboveTheValue) {
    SampleStore.planeCount = 10;
    for (int i = 0; i <= 10; ++i)
        planeSampleAt(i).t = static_cast<float>(i);
    const struct {
        Extended v;
        int index;
    } cases[] = {{-1, 0}, {0, 0},     {0.5L, 0}, {1, 1},      {4.7L, 4},
                 {5, 5},  {9.99L, 9}, {10, 9},   {10.5L, 10}, {1e30L, 10}};
    for (const auto& c : cases)
        EXPECT_EQ(indexAtParameter(c.v), c.index) << c.v;
    const int atNan = indexAtParameter(std::numeric_limits<Extended>::quiet_NaN());
    EXPECT_GE(atNan, 0);
    EXPECT_LE(atNan, 10);
    SampleStore.planeCount = 0;
    EXPECT_EQ(indexAtParameter(-1), 0);
    EXPECT_EQ(indexAtParameter(0), 0);
    EXPECT_EQ(indexAtParameter(1), 0);
}

TEST_F(PlaneConstructionTest, DihedronShowsTangentGreenAndNormalRedOnBothSurfaces) {
    fillCircle(3000);
    showCurve();
    openMainTemplate();
    step(kFrenetFrame, 32);
    const int i = sampleAt(32);
    const PlaneSample& p = planeSampleAt(i);
    const ConstructionMarksRecord& m = AppState.constructionMarks;
    ASSERT_TRUE(AppState.movingMarksShown);
    EXPECT_EQ(m.frameBase, mapPlanePoint(p.x, p.y));
    EXPECT_EQ(m.tangentEnd, screenOf(p.x + p.tx, p.y + p.ty));
    EXPECT_EQ(m.normalEnd, screenOf(p.x - p.ty, p.y + p.tx)); // inward on a circle
    EXPECT_TRUE(near(*drawSurface, midpoint(m.frameBase, m.tangentEnd), kGreen));
    EXPECT_TRUE(near(*drawSurface, midpoint(m.frameBase, m.normalEnd), kRed));
    // On the dial, two hands 18 pixels long (the dial window is 44 wide) from the centre
    // (26, 26): the first along the tangent, the second along the normal, each end within half
    // a pixel of the exact one in both coordinates (screen y grows downwards). Round the
    // circle the hands point every way.
    for (int pos = 0; pos < 255; pos += 17) {
        step(kFrenetFrame, pos);
        const PlaneSample& q = planeSampleAt(sampleAt(pos));
        const struct {
            ScreenPoint end;
            float ux, uy;
        } hands[] = {{m.dialTangentEnd, q.tx, q.ty}, {m.dialNormalEnd, -q.ty, q.tx}};
        for (const auto& h : hands) {
            EXPECT_LE(std::fabs(h.end.x - 26 - 18 * h.ux), 0.5f) << pos;
            EXPECT_LE(std::fabs(26 - h.end.y - 18 * h.uy), 0.5f) << pos;
        }
    }
    step(kFrenetFrame, 32);
    const ScreenPoint c{26, 26};
    const ScreenPoint tm = midpoint(c, m.dialTangentEnd), nm = midpoint(c, m.dialNormalEnd);
    EXPECT_TRUE(near(*dialSurface, tm, kGreen));
    EXPECT_TRUE(near(*dialSurface, nm, kRed));
    EXPECT_EQ(readout(Main::kTValue), readoutText(p.t));

    // Position 0 selects the first sample and 255 the last.
    step(kFrenetFrame, 0);
    EXPECT_EQ(m.frameBase, mapPlanePoint(planeSampleAt(0).x, planeSampleAt(0).y));
    step(kFrenetFrame, 255);
    EXPECT_EQ(m.frameBase, mapPlanePoint(planeSampleAt(3000).x, planeSampleAt(3000).y));
    EXPECT_EQ(readout(Main::kHValue), "1.00");
    EXPECT_EQ(AppState.rasterMode, kCopyCode);
}

TEST_F(PlaneConstructionTest, AZeroTangentDrawsNoFrameAndKeepsTheReadouts) {
    fillCircle(3000);
    showCurve();
    openMainTemplate();
    const QImage view = drawSurface->image().copy(), face = dialSurface->image().copy();
    step(kFrenetFrame, 100);
    const std::string shown = readout(Main::kTValue);
    planeSampleAt(sampleAt(101)).tx = 0;
    planeSampleAt(sampleAt(101)).ty = 0;
    step(kFrenetFrame, 101);
    EXPECT_FALSE(AppState.movingMarksShown);
    EXPECT_EQ(drawSurface->image(), view);
    EXPECT_EQ(dialSurface->image(), face);
    EXPECT_EQ(readout(Main::kTValue), shown);
    Vec2f q;
    EXPECT_FALSE(involutePoint(sampleAt(101), q));
}

// The trace a scroll action over `indices` leaves, drawn alone on the view as the steps walk
// it: forward from the first index to the highest, backward from it to the lowest.
template <typename PointAt, typename Joins>
void drawReferenceTrace(int first, int high, int low, PointAt pointAt, Joins joins) {
    ScreenPoint a, b;
    auto join = [&](int j, int k) {
        Vec2f p, q;
        bool sp = false, sq = false;
        if (pointAt(j, p, sp) && pointAt(k, q, sq) && joins(sp, sq))
            drawPlaneSegment(AppState.drawDC, p, q, a, b);
    };
    for (int j = first; j < high; ++j)
        join(j, j + 1);
    for (int j = first; j > low; --j)
        join(j, j - 1);
}

struct EraseCase {
    ConstructionKind construction;
    bool parabola;
};

// The case's name in test listings.
void PrintTo(const EraseCase& c, std::ostream* os) {
    *os << (c.construction == kFrenetFrame ? "dihedron"
            : c.construction == kInvolute  ? "involute"
                                           : "evolute")
        << (c.parabola ? " on a parabola" : " on a circle");
}

class PlaneConstructionErase : public PlaneConstructionTest,
                               public testing::WithParamInterface<EraseCase> {};

// Every moving mark vanishes exactly: while the action runs, a step that draws no marks
// leaves the view with the trace alone; when the action ends, both surfaces are as they were.
TEST_P(PlaneConstructionErase, MarksVanishExactly) {
    const EraseCase c = GetParam();
    if (c.parabola)
        fillParabola(3000, -1, 1);
    else
        fillCircle(3000, 0.6L, 0.2L, 0.1L);
    showCurve();
    openMainTemplate();
    AppState.construction = c.construction;
    const QImage view = drawSurface->image().copy(), face = dialSurface->image().copy();
    const int positions[] = {100, 101, 103, 110, 90, 60, 61, 200, 255, 254, 0, 5, 128};
    for (int pos : positions)
        step(c.construction, pos);
    ASSERT_TRUE(AppState.movingMarksShown);
    EXPECT_NE(drawSurface->image(), view);

    // The view with the trace alone, the trace drawn apart from the construction.
    const QImage during = drawSurface->image().copy(), dialDuring = dialSurface->image().copy();
    drawSurface->image() = view.copy();
    setCopyMode();
    if (c.construction == kEvolute) {
        selectPen(Colour::DarkGreen);
        drawReferenceTrace(sampleAt(positions[0]), AppState.traceHigh, AppState.traceLow,
                           centreOfCurvature, [](bool a, bool b) { return a == b; });
    } else if (c.construction == kInvolute) {
        selectPen(Colour::Magenta);
        const int first =
            indexAtParameter(AppState.t0 + (AppState.t1 - AppState.t0) / 256 * positions[0]);
        drawReferenceTrace(
            first, AppState.traceHigh, AppState.traceLow,
            [](int j, Vec2f& q, bool&) { return involutePoint(j, q); },
            [](bool, bool) { return true; });
    }
    const QImage viewAndTrace = drawSurface->image().copy();
    drawSurface->image() = during;

    // Mid-action, a step to a sample without a tangent draws no marks and takes the last ones
    // away: the view and the trace are left, not a pixel of the marks.
    PlaneSample& bare = planeSampleAt(sampleAt(129));
    const PlaneSample kept = bare;
    bare.tx = bare.ty = 0;
    step(c.construction, 129);
    EXPECT_FALSE(AppState.movingMarksShown);
    EXPECT_EQ(drawSurface->image(), viewAndTrace);
    EXPECT_EQ(dialSurface->image(), face);
    // Back at the last position, the same marks come back.
    bare = kept;
    step(c.construction, 128);
    EXPECT_EQ(drawSurface->image(), during);
    EXPECT_EQ(dialSurface->image(), dialDuring);

    // The end of the action.
    drawSurface->image() = during;
    dialSurface->image() = dialDuring;
    erasePlaneConstruction();
    EXPECT_EQ(drawSurface->image(), view);
    EXPECT_EQ(dialSurface->image(), face);
    EXPECT_FALSE(AppState.movingMarksShown);
    EXPECT_TRUE(AppState.freshStart);
    EXPECT_EQ(AppState.rasterMode, kCopyCode);
    for (int id : {Main::kHValue, Main::kTValue, Main::kCurValue, Main::kTorValue})
        EXPECT_EQ(readout(id), "") << id;
}

INSTANTIATE_TEST_SUITE_P(AllConstructions, PlaneConstructionErase,
                         testing::Values(EraseCase{kFrenetFrame, false},
                                         EraseCase{kFrenetFrame, true}, EraseCase{kInvolute, false},
                                         EraseCase{kInvolute, true}, EraseCase{kEvolute, false},
                                         EraseCase{kEvolute, true}));

// At a scale of 2 the marks are drawn to device pixels from their unrounded points, and taken
// away exactly: a step to the same position removes its marks and draws them again over an
// unchanged picture, and the end of the action leaves both surfaces as they were.
TEST_F(PlaneConstructionTest, AtScaleTwoTheMarksVanishExactly) {
    makeSurfaces(504, 591, 44, 51, 2.0);
    openMainTemplate();
    for (ConstructionKind c : {kFrenetFrame, kInvolute, kEvolute}) {
        SCOPED_TRACE(c);
        fillCircle(3000, 0.6L, 0.2L, 0.1L);
        showCurve();
        AppState.construction = c;
        const QImage view = drawSurface->image().copy(), face = dialSurface->image().copy();
        for (int pos : {100, 101, 103, 90, 60, 200, 255, 0, 128}) {
            step(c, pos);
            const QImage once = drawSurface->image().copy(), dialOnce = dialSurface->image().copy();
            step(c, AppState.scrollPos); // the involute's first step re-expresses the position
            EXPECT_EQ(drawSurface->image(), once) << pos;
            EXPECT_EQ(dialSurface->image(), dialOnce) << pos;
        }
        ASSERT_TRUE(AppState.movingMarksShown);
        EXPECT_NE(drawSurface->image(), view);
        erasePlaneConstruction();
        EXPECT_EQ(drawSurface->image(), view);
        EXPECT_EQ(dialSurface->image(), face);
    }
}

TEST_F(PlaneConstructionTest, EvoluteOfACircleStaysAtItsCentre) {
    const Extended r = 0.6L, cx = 0.2L, cy = 0.1L;
    fillCircle(3000, r, cx, cy);
    showCurve();
    openMainTemplate();
    const ScreenPoint centre = screenOf(cx, cy);
    for (int pos = 0; pos <= 254; pos += 2)
        step(kEvolute, pos);
    const ConstructionMarksRecord& m = AppState.constructionMarks;
    EXPECT_NEAR(m.centreEnd.x, centre.x, 1);
    EXPECT_NEAR(m.centreEnd.y, centre.y, 1);
    const Extended drawnRadius =
        std::hypot(m.curvePoint.x - m.centreEnd.x, m.curvePoint.y - m.centreEnd.y);
    EXPECT_NEAR(drawnRadius, r * AppState.planeScale, 1.5);
    // The radius shows red on white.
    EXPECT_TRUE(near(*drawSurface, midpoint(m.curvePoint, m.centreEnd), kRed));
    // The osculating circle lies on the curve: where it shows green on the white field it
    // is within a pixel of the black curve (turned magenta where the two meet).
    int green = 0;
    for (int y = 1; y < drawSurface->height() - 1; ++y)
        for (int x = 1; x < drawSurface->width() - 1; ++x)
            if (rgbAt(*drawSurface, x, y) == kGreen) {
                ++green;
                ASSERT_TRUE(near(*drawSurface, {x, y}, kBlack) ||
                            near(*drawSurface, {x, y}, kMagenta))
                    << x << "," << y;
            }
    EXPECT_GT(green + countPixels(*drawSurface, wholeImage(*drawSurface), kMagenta),
              700); // 2 pi 141 pixels or so
    // The centres all fall on the centre pixel: the dark green trace, joining them with lines
    // whose end pixel is left out, shows nowhere else.
    for (int y = 0; y < drawSurface->height(); ++y)
        for (int x = 0; x < drawSurface->width(); ++x)
            if (rgbAt(*drawSurface, x, y) == kDarkGreen) {
                EXPECT_LE(std::abs(x - centre.x), 1);
                EXPECT_LE(std::abs(y - centre.y), 1);
            }
    for (int i = 0; i <= 3000; i += 100) {
        Vec2f c;
        bool positive = false;
        ASSERT_TRUE(centreOfCurvature(i, c, positive));
        EXPECT_TRUE(positive);
        EXPECT_NEAR(c.x, cx, 1e-5);
        EXPECT_NEAR(c.y, cy, 1e-5);
    }
    step(kEvolute, 127);
    EXPECT_EQ(readout(Main::kHValue), "0.50");
    step(kEvolute, 255);
    EXPECT_EQ(readout(Main::kHValue), "1.00");
    EXPECT_EQ(readout(Main::kCurValue), readoutText(1 / r));
}

TEST_F(PlaneConstructionTest, EvoluteOfTheParabolaIsTheSemicubicalParabola) {
    fillParabola(3000, -1, 1);
    for (int i = 0; i <= 3000; i += 50) {
        const Extended t = planeSampleAt(i).t;
        Vec2f c;
        bool positive = false;
        ASSERT_TRUE(centreOfCurvature(i, c, positive));
        EXPECT_TRUE(positive);
        EXPECT_NEAR(c.x, -4 * t * t * t, 2e-5);
        EXPECT_NEAR(c.y, 0.5L + 3 * t * t, 2e-5);
        EXPECT_NEAR(27 * c.x * c.x, 16 * std::pow(c.y - 0.5L, 3), 1e-3);
    }
    showCurve();
    for (int pos = 100; pos <= 160; ++pos)
        step(kEvolute, pos);
    for (int pos = 99; pos >= 80; --pos)
        step(kEvolute, pos);
    // Every dark green pixel lies on the semicubical parabola X = -4 u^3, Y = 1/2 + 3 u^2.
    std::vector<ScreenPoint> evolute;
    for (int k = -20000; k <= 20000; ++k) {
        const Extended u = k / 20000.0L;
        evolute.push_back(screenOf(-4 * u * u * u, 0.5L + 3 * u * u));
    }
    int traced = 0;
    for (int y = 0; y < drawSurface->height(); ++y)
        for (int x = 0; x < drawSurface->width(); ++x)
            if (rgbAt(*drawSurface, x, y) == kDarkGreen) {
                ++traced;
                long best = 1L << 40;
                for (const ScreenPoint& e : evolute)
                    best = std::min(best, static_cast<long>(x - e.x) * (x - e.x) +
                                              static_cast<long>(y - e.y) * (y - e.y));
                ASSERT_LE(best, 2) << x << "," << y;
            }
    EXPECT_GT(traced, 100);
    // The marks at the last position: radius red, osculating circle green on white.
    EXPECT_GT(countPixels(*drawSurface, wholeImage(*drawSurface), kRed), 50);
    EXPECT_GT(countPixels(*drawSurface, wholeImage(*drawSurface), kGreen), 200);
}

TEST_F(PlaneConstructionTest, AtAnInflectionTheEvoluteDrawsNoMarks) {
    fillParabola(3000, -1, 1);
    showCurve();
    const QImage view = drawSurface->image().copy();
    step(kEvolute, 100);
    EXPECT_TRUE(AppState.centreMarkShown);
    planeSampleAt(sampleAt(101)).k = 0;
    step(kEvolute, 101);
    EXPECT_FALSE(AppState.centreMarkShown);
    EXPECT_FALSE(AppState.movingMarksShown);
    EXPECT_EQ(countPixels(*drawSurface, wholeImage(*drawSurface), kRed), 0);
    EXPECT_EQ(countPixels(*drawSurface, wholeImage(*drawSurface), kGreen), 0);
    Vec2f c;
    bool positive = true;
    EXPECT_FALSE(centreOfCurvature(sampleAt(101), c, positive));
}

// Two unit arcs that meet at the origin with opposite turns: the curvature goes from +1 to
// -1 between two samples, with no sample of curvature zero. The evolute is the two centres
// (0, 1) and (0, -1); a scroll action across the inflection traces each centre but never the
// jump between them.
TEST_F(PlaneConstructionTest, EvoluteTraceIsNotJoinedAcrossAnInflection) {
    fillStore(3000, -1, 1, [](Extended t) {
        if (t <= 0)
            return sampleFrom(t, std::sin(t), 1 - std::cos(t), std::cos(t), std::sin(t),
                              -std::sin(t), std::cos(t), t + 1, t);
        return sampleFrom(t, std::sin(t), std::cos(t) - 1, std::cos(t), -std::sin(t), -std::sin(t),
                          -std::cos(t), t + 1, -t);
    });
    ASSERT_GT(planeSampleAt(1500).k, 0);
    ASSERT_LT(planeSampleAt(1501).k, 0);
    showCurve();
    for (int pos = 100; pos <= 160; ++pos)
        step(kEvolute, pos);
    ASSERT_TRUE(AppState.centreMarkShown);
    // Between the two centres, away from both, no pixel of the trace.
    const ScreenPoint upper = screenOf(0, 0.8L), lower = screenOf(0, -0.8L);
    const QRect between(QPoint(upper.x - 3, std::min(upper.y, lower.y)),
                        QPoint(upper.x + 3, std::max(upper.y, lower.y)));
    EXPECT_EQ(countPixels(*drawSurface, between, kDarkGreen), 0);
}

TEST_F(PlaneConstructionTest, TinyCurvaturePullsTheRadiusInAndTheCircleStillTouchesTheCurve) {
    // A nearly straight line along y = 0.5.
    fillStore(3000, -1, 1,
              [](Extended t) { return sampleFrom(t, t, 0.5L, 1, 0, 0, 1e-9L, t + 1, 0); });
    showCurve();
    step(kEvolute, 127);
    ASSERT_TRUE(AppState.movingMarksShown);
    const ConstructionMarksRecord& m = AppState.constructionMarks;
    EXPECT_EQ(m.centreEnd.x, m.curvePoint.x);
    EXPECT_EQ(m.curvePoint.y - m.centreEnd.y, kFarPixels); // upward, 6000 pixels
    // The circle of radius 6000 about the pulled-in end touches the line at P: beside P it
    // still runs on the black line, which it turns magenta.
    EXPECT_EQ(rgbAt(*drawSurface, m.curvePoint.x + 40, m.curvePoint.y), kMagenta);
}

TEST_F(PlaneConstructionTest, InvoluteUnwindsTheStringFromTheFirstStepsAnchor) {
    fillParabola(3000, -1, 1);
    showCurve();
    openMainTemplate();
    step(kInvolute, 128); // v = 0: the anchor at the vertex
    const int anchor = indexAtParameter(0);
    EXPECT_EQ(planeSampleAt(anchor).t, 0.0f);
    EXPECT_FLOAT_EQ(AppState.anchorArc, planeSampleAt(anchor).s);
    EXPECT_GE(AppState.scrollPos, 126); // re-expressed on the 254-step scale
    EXPECT_LE(AppState.scrollPos, 127);
    EXPECT_EQ(AppState.prevScrollPos, AppState.scrollPos);
    const ConstructionMarksRecord& m = AppState.constructionMarks;
    // The first string runs from the selected sample to the anchor: as long as the arc between.
    const int first = sampleAt(AppState.scrollPos);
    const Extended firstLength =
        std::fabs(planeSampleAt(first).s - planeSampleAt(anchor).s) * AppState.planeScale;
    EXPECT_NEAR(std::hypot(m.involuteEnd.x - m.curvePoint.x, m.involuteEnd.y - m.curvePoint.y),
                firstLength, 1.5);
    for (int pos = 128; pos <= 190; ++pos)
        step(kInvolute, pos);

    const int i = sampleAt(190);
    const Extended t = planeSampleAt(i).t;
    const Extended len = parabolaArc(t); // arc length from the vertex
    const Extended speed = std::sqrt(1 + 4 * t * t);
    const Extended qx = t - len / speed, qy = t * t - len * 2 * t / speed;
    EXPECT_EQ(m.curvePoint, mapPlanePoint(planeSampleAt(i).x, planeSampleAt(i).y));
    EXPECT_NEAR(m.involuteEnd.x, screenOf(qx, qy).x, 1);
    EXPECT_NEAR(m.involuteEnd.y, screenOf(qx, qy).y, 1);
    // The string shows green on white, the trace magenta through every involute point.
    EXPECT_TRUE(near(*drawSurface, midpoint(m.curvePoint, m.involuteEnd), kGreen));
    for (int j = anchor; j < i - 20; j += 37) {
        Vec2f q;
        ASSERT_TRUE(involutePoint(j, q));
        EXPECT_EQ(pixel(mapPlanePoint(q.x, q.y)), kMagenta) << j;
    }
    // The involute crosses every string at right angles.
    for (int j = anchor + 100; j < i; j += 97) {
        Vec2f a, b;
        ASSERT_TRUE(involutePoint(j - 5, a));
        ASSERT_TRUE(involutePoint(j + 5, b));
        const PlaneSample& p = planeSampleAt(j);
        const Extended along = (b.x - a.x) * p.tx + (b.y - a.y) * p.ty;
        EXPECT_LT(std::fabs(along), 1e-3L * std::hypot(b.x - a.x, b.y - a.y)) << j;
    }

    // A new action anchors the string where it starts.
    erasePlaneConstruction();
    step(kInvolute, 200);
    const int second = indexAtParameter(AppState.t0 + (AppState.t1 - AppState.t0) / 256 * 200);
    EXPECT_FLOAT_EQ(AppState.anchorArc, planeSampleAt(second).s);
}

TEST_F(PlaneConstructionTest, NothingIsDrawnForAnImplicitCurve) {
    AppState.planeImplicit = true;
    fillCircle(300);
    for (int i = 0; i <= 300; ++i)
        planeSampleAt(i).t = 1; // pen flags
    showCurve();
    openMainTemplate();
    const QImage view = drawSurface->image().copy(), face = dialSurface->image().copy();
    for (ConstructionKind c : {kFrenetFrame, kInvolute, kEvolute}) {
        AppState.construction = c;
        step(c, 40);
        step(c, 60);
        EXPECT_FALSE(AppState.movingMarksShown);
        EXPECT_EQ(drawSurface->image(), view);
        EXPECT_EQ(dialSurface->image(), face);
        EXPECT_EQ(readout(Main::kTValue), "");
        erasePlaneConstruction();
        EXPECT_EQ(drawSurface->image(), view);
    }
}

TEST_F(PlaneConstructionTest, ACurveOfOneParameterValueStillScrolls) {
    // A single sample, and a store whose samples all share one t (step 0): every position
    // selects a sample in range and the involute's position stays on the scrollbar.
    for (int last : {0, 20}) {
        SCOPED_TRACE(last);
        fillStore(last, 0, 0,
                  [](Extended t) { return sampleFrom(t, 0.5L, 0.5L, 1, 0, 0, 1, 0, 0); });
        showCurve();
        for (ConstructionKind c : {kFrenetFrame, kInvolute, kEvolute}) {
            AppState.construction = c;
            for (int pos : {0, 255, 128})
                step(c, pos);
            EXPECT_GE(AppState.scrollPos, 0);
            EXPECT_LE(AppState.scrollPos, 255);
            EXPECT_TRUE(AppState.movingMarksShown);
            erasePlaneConstruction();
            EXPECT_FALSE(AppState.movingMarksShown);
        }
    }
}

TEST_F(PlaneConstructionTest, AnActionWithoutStepsRedrawsNothing) {
    // No curve drawn: the scrollbar moves, nothing is drawn, and its release neither
    // redraws nor reports the (unset) figure as disproportionate.
    AppState.construction = kEvolute;
    drawSurface->clearWhite();
    erasePlaneConstruction();
    AppState.construction = kInvolute;
    erasePlaneConstruction();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(countPixels(*drawSurface, wholeImage(*drawSurface), kWhite),
              drawSurface->width() * drawSurface->height());
}

} // namespace
