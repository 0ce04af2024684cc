// The space constructions: index search, readouts, the Frenet trihedron, the centres of the
// osculating spheres with their trace, and the erase at the end of a scroll action.
#include "common/fixture.h"
#include "platform/dialog.h"
#include "space_samples.h"
#include "view/constructions.h"
#include "view/fit/spacefit.h"
#include "view/readouts.h"
#include "view/spaceconstructions.h"
#include "view/spaceview.h"

#include <QImage>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

namespace {

namespace Main = ControlId::Main;

using namespace spacetest;

// Viviani's curve r = (1 + cos t, sin t, 2 sin(t/2)) on 0..4 pi, with its Frenet data from the
// exact derivatives. It lies on the sphere of radius 2 about the origin, so wherever it
// twists, its osculating sphere is that sphere.
void fillViviani(int n) {
    const double t1 = 4 * std::numbers::pi;
    for (int i = 0; i <= n; ++i) {
        const long double t = t1 * i / n;
        const Vec3 d1{-std::sin(t), std::cos(t), std::cos(t / 2)};
        const Vec3 d2{-std::cos(t), -std::sin(t), -std::sin(t / 2) / 2};
        const Vec3 d3{std::sin(t), -std::cos(t), -std::cos(t / 2) / 4};
        const Vec3 c = cross(d1, d2);
        const long double speed = std::sqrt(dot(d1, d1));
        const long double cn = std::sqrt(dot(c, c));
        const Vec3 tangent{d1.x / speed, d1.y / speed, d1.z / speed};
        const Vec3 binormal{c.x / cn, c.y / cn, c.z / cn};
        const Vec3 normal = cross(binormal, tangent);
        SpaceSample& s = spaceSampleAt(i);
        s.t = static_cast<float>(t);
        s.kappa = static_cast<float>(cn / (speed * speed * speed));
        s.tau = static_cast<float>(dot(c, d3) / (cn * cn));
        s.speed = static_cast<float>(speed);
        s.x = static_cast<float>(1 + std::cos(t));
        s.y = static_cast<float>(std::sin(t));
        s.z = static_cast<float>(2 * std::sin(t / 2));
        s.tx = static_cast<float>(tangent.x);
        s.ty = static_cast<float>(tangent.y);
        s.tz = static_cast<float>(tangent.z);
        s.nx = static_cast<float>(normal.x);
        s.ny = static_cast<float>(normal.y);
        s.nz = static_cast<float>(normal.z);
    }
    SampleStore.spaceCount = n;
}

class SpaceConstructionTest : public TrazolaTest {
  protected:
    void SetUp() override {
        TrazolaTest::SetUp();
        makeSurfaces();
    }
    void showHelix(int n = 600) {
        fillHelix(n);
        fitToSamples();
        AppState.curveDrawn = true;
        drawSpaceView();
    }
    QImage picture() { return drawSurface->image().copy(); }
    // One sphere-centre step at `pos`, and the same step's trace drawn on `expected` as the
    // trace is grown: the finite centres of consecutive samples joined, from the samples the
    // trace had reached to the new one, in that order.
    void stepAndTrace(int pos, QImage& expected) {
        const int high = AppState.freshStart ? -1 : AppState.traceHigh;
        const int low = AppState.freshStart ? -1 : AppState.traceLow;
        AppState.scrollPos = static_cast<std::int16_t>(pos);
        drawSphereCentresStep();
        const QImage drawn = picture();
        drawSurface->image() = expected;
        auto join = [](int j, int k) {
            Vec3f c1, c2;
            if (!sphereCentre(j, c1) || !sphereCentre(k, c2)) return;
            if (std::isfinite(c1.x) && std::isfinite(c1.y) && std::isfinite(c1.z) &&
                std::isfinite(c2.x) && std::isfinite(c2.y) && std::isfinite(c2.z))
                drawStereoSegment(c1, c2);
        };
        if (high >= 0) {
            for (int j = high; j < AppState.traceHigh; ++j)
                join(j, j + 1);
            for (int j = low; j > AppState.traceLow; --j)
                join(j, j - 1);
        }
        expected = picture();
        drawSurface->image() = drawn;
    }
    // Whether the picture with the sphere-centre mark drawn again in XOR is `expected`; the
    // picture is left as it was.
    bool isPictureWithoutMark(const QImage& expected) {
        const QImage drawn = picture();
        toggleSphereMark();
        const bool same = picture() == expected;
        drawSurface->image() = drawn;
        return same;
    }
    // Draws the saved sphere-centre mark again in XOR mode: on screen, that removes it.
    void toggleSphereMark() {
        const ConstructionMarksRecord& m = AppState.constructionMarks;
        setRasterMode(kXorErase);
        selectPen(Colour::DarkRed);
        drawSurface->moveTo(m.sphereLeftBase.x, m.sphereLeftBase.y);
        drawSurface->lineTo(m.sphereLeftEnd.x, m.sphereLeftEnd.y);
        selectPen(Colour::Teal);
        drawSurface->moveTo(m.sphereRightBase.x, m.sphereRightBase.y);
        drawSurface->lineTo(m.sphereRightEnd.x, m.sphereRightEnd.y);
        setCopyMode();
    }
    platform::Surface& area() { return *drawSurface; }
};

TEST_F(SpaceConstructionTest, IndexOfAParameterValue) {
    for (int i = 0; i <= 4; ++i)
        spaceSampleAt(i).t = static_cast<float>(i);
    SampleStore.spaceCount = 4;
    const struct {
        long double v;
        int index;
    } cases[] = {{-1, 0}, {0, 0}, {0.5L, 0}, {1, 1}, {2.5L, 2}, {3.99L, 3}, {4, 4}, {7, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(spaceIndexAtParameter(c.v), c.index) << static_cast<double>(c.v);
    const int atNaN = spaceIndexAtParameter(std::numeric_limits<long double>::quiet_NaN());
    EXPECT_GE(atNaN, 0);
    EXPECT_LE(atNaN, 4);

    // Position to parameter: 0 is the first sample, 254 reaches t_n, 255 stays at n.
    for (auto [pos, index] : {std::pair{0, 0}, {127, 2}, {254, 4}, {255, 4}}) {
        AppState.scrollPos = static_cast<std::int16_t>(pos);
        EXPECT_EQ(spaceIndexAtScrollPos(), index) << pos;
    }
}

TEST_F(SpaceConstructionTest, ReadoutsShowTheSampleAndSurviveNonFiniteValues) {
    openMainTemplate();
    showHelix();
    AppState.scrollPos = 0;
    drawTrihedron();
    EXPECT_EQ(readout(Main::kTValue), "0.00");
    EXPECT_EQ(readout(Main::kCurValue), "0.94"); // 16/17
    EXPECT_EQ(readout(Main::kTorValue), "0.24"); // 4/17

    // A sample without curvature draws no trihedron but still shows its values.
    AppState.scrollPos = 254;
    SpaceSample& last = spaceSampleAt(SampleStore.spaceCount);
    last.kappa = 0;
    last.tau = -2;
    drawTrihedron();
    EXPECT_FALSE(AppState.movingMarksShown);
    EXPECT_EQ(readout(Main::kTValue), "12.60");
    EXPECT_EQ(readout(Main::kCurValue), "0.00");
    EXPECT_EQ(readout(Main::kTorValue), "-2.00");

    last.kappa = std::numeric_limits<float>::quiet_NaN();
    last.tau = -std::numeric_limits<float>::infinity();
    writeSpaceReadouts(SampleStore.spaceCount);
    EXPECT_EQ(readout(Main::kCurValue), "NaN");
    EXPECT_EQ(readout(Main::kTorValue), "-Inf");
    last.tau = 3e38f; // fixed point however wide: the narrow field shows its start
    writeSpaceReadouts(SampleStore.spaceCount);
    EXPECT_EQ(readout(Main::kTorValue), "300000000549775575777803994281145270272.00");

    // The end of the scroll action empties all four readouts.
    mainTemplate->setControlText(Main::kHValue, "1.00");
    AppState.construction = kFrenetFrame;
    eraseSpaceConstruction();
    for (int id : {Main::kHValue, Main::kTValue, Main::kCurValue, Main::kTorValue})
        EXPECT_EQ(readout(id), "") << id;
}

// On the helix the arms are T, N and B = T x N = (sin t / 4, -cos t / 4, 1) / speed, one
// world unit each; B keeps a constant angle with the axis of the helix.
TEST_F(SpaceConstructionTest, TrihedronArmsAreTheUnitFrenetVectors) {
    showHelix();
    const long double speed = std::sqrt(17.0L) / 4;
    for (int pos : {0, 37, 128, 200, 254}) {
        AppState.scrollPos = static_cast<std::int16_t>(pos);
        drawTrihedron();
        ASSERT_TRUE(AppState.movingMarksShown);
        EXPECT_EQ(AppState.rasterMode, kCopyCode);
        const int i = spaceIndexAtScrollPos();
        const SpaceSample& s = spaceSampleAt(i);
        const long double t = s.t;
        const Vec3f p{s.x, s.y, s.z};
        const Vec3 arms[3] = {{-std::sin(t) / speed, std::cos(t) / speed, 0.25L / speed},
                              {-std::cos(t), -std::sin(t), 0},
                              {std::sin(t) / 4 / speed, -std::cos(t) / 4 / speed, 1 / speed}};
        const ScreenPoint lp = projectLeft(p), rp = projectRight(p);
        EXPECT_EQ(AppState.constructionMarks.leftBase, lp);
        EXPECT_EQ(AppState.constructionMarks.rightBase, rp);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(dot(arms[k], arms[k]), 1.0L, 1e-12L);
            const Vec3f end{static_cast<float>(p.x + arms[k].x),
                            static_cast<float>(p.y + arms[k].y),
                            static_cast<float>(p.z + arms[k].z)};
            const ScreenPoint le = projectLeft(end), re = projectRight(end);
            EXPECT_LE(std::abs(AppState.constructionMarks.leftEnds[k].x - le.x), 1)
                << pos << " " << k;
            EXPECT_LE(std::abs(AppState.constructionMarks.leftEnds[k].y - le.y), 1)
                << pos << " " << k;
            EXPECT_LE(std::abs(AppState.constructionMarks.rightEnds[k].x - re.x), 1)
                << pos << " " << k;
            EXPECT_LE(std::abs(AppState.constructionMarks.rightEnds[k].y - re.y), 1)
                << pos << " " << k;
        }
    }
    // Drawn in XOR: the left arms show light cyan and the right arms light red on white.
    EXPECT_GT(countPixels(area(), insideFrame(area()), xorOnWhite(Colour::DarkRed)), 30);
    EXPECT_GT(countPixels(area(), insideFrame(area()), xorOnWhite(Colour::Teal)), 30);
}

TEST_F(SpaceConstructionTest, TrihedronNeedsSpeedAndCurvature) {
    showHelix();
    const QImage before = picture();
    AppState.scrollPos = 100;
    const int i = spaceIndexAtScrollPos();
    for (auto [speed, kappa] : {std::pair{1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 1.0f}}) {
        spaceSampleAt(i).speed = speed;
        spaceSampleAt(i).kappa = kappa;
        drawTrihedron();
        EXPECT_FALSE(AppState.movingMarksShown);
        EXPECT_TRUE(picture() == before);
    }
    // A tiny curvature still has a trihedron, but no sphere centre.
    spaceSampleAt(i).speed = 1;
    spaceSampleAt(i).kappa = 1e-7f;
    drawTrihedron();
    EXPECT_TRUE(AppState.movingMarksShown);
    Vec3f c;
    EXPECT_FALSE(sphereCentre(i, c));
}

TEST_F(SpaceConstructionTest, SphereCentresOfTheHelixTraceAHelixOfTheSamePitch) {
    fillHelix(600);
    // kappa' = 0: the centre of curvature (-cos t / 16, -sin t / 16, t / 4).
    for (int i = 0; i < 600; ++i) {
        Vec3f c;
        ASSERT_TRUE(sphereCentre(i, c)) << i;
        const double t = spaceSampleAt(i).t;
        EXPECT_NEAR(c.x, -std::cos(t) / 16, 2e-6);
        EXPECT_NEAR(c.y, -std::sin(t) / 16, 2e-6);
        EXPECT_NEAR(c.z, t / 4, 2e-6);
    }
    Vec3f c;
    EXPECT_FALSE(sphereCentre(600, c)); // the last sample has no next one
    EXPECT_FALSE(sphereCentre(-1, c));
    // Two samples at one parameter: that centre is skipped.
    spaceSampleAt(301).t = spaceSampleAt(300).t;
    EXPECT_FALSE(sphereCentre(300, c));
    EXPECT_TRUE(sphereCentre(301, c));
}

TEST_F(SpaceConstructionTest, SphereCentresOfASphericalCurveAreTheSphereCentre) {
    fillViviani(3000);
    int checked = 0;
    for (int i = 0; i < 3000; ++i) {
        const SpaceSample& s = spaceSampleAt(i);
        if (std::fabs(s.tau) < 0.1f)
            continue; // near the flat points the forward difference is too coarse
        Vec3f c;
        ASSERT_TRUE(sphereCentre(i, c)) << i;
        EXPECT_LT(std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z), 0.02f) << i;
        ++checked;
    }
    EXPECT_GT(checked, 2500);
}

TEST_F(SpaceConstructionTest, SphereCentreStepsDrawTheSegmentAndTheTrace) {
    openMainTemplate();
    showHelix();
    AppState.construction = kSphereCentres;
    AppState.scrollPos = 60;
    drawSphereCentresStep();
    ASSERT_TRUE(AppState.centreMarkShown);
    EXPECT_EQ(AppState.rasterMode, kXorDraw);
    const int first = spaceIndexAtScrollPos();
    EXPECT_EQ(AppState.traceHigh, first);
    EXPECT_EQ(AppState.traceLow, first);
    EXPECT_FALSE(AppState.freshStart);
    EXPECT_EQ(readout(Main::kCurValue), "0.94");
    Vec3f c;
    ASSERT_TRUE(sphereCentre(first, c));
    const SpaceSample& s = spaceSampleAt(first);
    EXPECT_EQ(AppState.constructionMarks.sphereLeftBase, projectLeft({s.x, s.y, s.z}));
    EXPECT_EQ(AppState.constructionMarks.sphereRightBase, projectRight({s.x, s.y, s.z}));
    EXPECT_EQ(AppState.constructionMarks.sphereLeftEnd, projectLeft(c));
    EXPECT_EQ(AppState.constructionMarks.sphereRightEnd, projectRight(c));

    // Up, then down below the first position: the trace covers both stretches.
    AppState.scrollPos = 120;
    drawSphereCentresStep();
    const int high = spaceIndexAtScrollPos();
    AppState.scrollPos = 20;
    drawSphereCentresStep();
    const int low = spaceIndexAtScrollPos();
    EXPECT_EQ(AppState.traceHigh, high);
    EXPECT_EQ(AppState.traceLow, low);
    const std::uint32_t cyan = rgbOf(Colour::LightCyan), red = rgbOf(Colour::LightRed);
    for (int j : {(low + first) / 2, (first + high) / 2}) {
        Vec3f cj;
        ASSERT_TRUE(sphereCentre(j, cj));
        const ScreenPoint l = projectLeft(cj), r = projectRight(cj);
        EXPECT_TRUE(colourNear(area(), l.x, l.y, cyan) || colourNear(area(), l.x, l.y, red));
        EXPECT_TRUE(colourNear(area(), r.x, r.y, cyan) || colourNear(area(), r.x, r.y, red));
    }

    // Position 255 selects the last sample, which has no centre.
    AppState.scrollPos = 255;
    drawSphereCentresStep();
    EXPECT_FALSE(AppState.centreMarkShown);
}

// A centre that overflows a single, or one that is not a number, is a far point: the trace
// leaves out the segments to it and draws no line toward the corner.
TEST_F(SpaceConstructionTest, NonFiniteCentresLeaveTheirTraceSegmentsOut) {
    showHelix();
    spaceSampleAt(201).kappa = 3e38f; // the centre of 200 overflows: kappa' is huge
    spaceSampleAt(300).x = std::numeric_limits<float>::quiet_NaN();
    Vec3f c;
    ASSERT_TRUE(sphereCentre(200, c));
    ASSERT_FALSE(std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z));
    ASSERT_TRUE(sphereCentre(300, c));
    ASSERT_TRUE(std::isnan(c.x));
    drawSpaceView();
    QImage expected = picture();
    AppState.construction = kSphereCentres;
    for (int pos : {70, 75, 80, 85, 90, 95, 100, 105, 110, 130}) // samples 165 to 307
        stepAndTrace(pos, expected);
    ASSERT_GT(AppState.traceHigh, 300);
    EXPECT_TRUE(isPictureWithoutMark(expected));
    EXPECT_EQ(rgbAt(area(), 3, 3), kWhiteRgb);
}

// In the middle of an action the picture is the view, the trace and the one mark, whatever
// the trace crosses: with the mark drawn again in XOR, the view and the trace remain.
TEST_F(SpaceConstructionTest, SphereCentreStepsLeaveNoStrayPixelsMidAction) {
    showHelix();
    QImage expected = picture();
    AppState.construction = kSphereCentres;
    for (int pos : {60, 61, 65, 75, 90, 110, 89, 50, 30, 41, 140, 170, 200, 10, 230, 250}) {
        SCOPED_TRACE(pos);
        stepAndTrace(pos, expected);
        ASSERT_TRUE(AppState.centreMarkShown);
        EXPECT_TRUE(isPictureWithoutMark(expected));
    }
}

TEST_F(SpaceConstructionTest, FlatCurveShowsNoSphereCentresButATrihedron) {
    fillFlatCircle(600);
    fitToSamples();
    AppState.curveDrawn = true;
    drawSpaceView();
    const QImage view = picture();
    for (int pos : {10, 50, 90, 30}) {
        AppState.scrollPos = static_cast<std::int16_t>(pos);
        drawSphereCentresStep();
        EXPECT_FALSE(AppState.centreMarkShown);
    }
    EXPECT_TRUE(picture() == view);
    AppState.scrollPos = 50;
    drawTrihedron();
    EXPECT_TRUE(AppState.movingMarksShown);
    EXPECT_FALSE(picture() == view);
}

TEST_F(SpaceConstructionTest, ScrollEndErasesEveryMarkExactly) {
    struct Case {
        ConstructionKind construction;
        void (*step)();
        double ratio; // device pixels per logical pixel: the marks are drawn to device pixels
    } cases[] = {{kFrenetFrame, drawTrihedron, 1.0},
                 {kSphereCentres, drawSphereCentresStep, 1.0},
                 {kFrenetFrame, drawTrihedron, 2.0},
                 {kSphereCentres, drawSphereCentresStep, 2.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.ratio);
        makeSurfaces(504, 591, 44, 51, c.ratio);
        showHelix();
        const QImage before = picture();
        AppState.construction = c.construction;
        for (int pos : {100, 101, 140, 60, 200, 10, 254}) {
            AppState.scrollPos = static_cast<std::int16_t>(pos);
            c.step();
            EXPECT_FALSE(picture() == before) << c.construction << " " << pos;
        }
        eraseSpaceConstruction();
        EXPECT_TRUE(picture() == before) << c.construction;
        EXPECT_FALSE(AppState.movingMarksShown);
        EXPECT_FALSE(AppState.centreMarkShown);
        EXPECT_TRUE(AppState.freshStart);
        // A second action starts afresh and is erased as exactly.
        AppState.scrollPos = 30;
        c.step();
        eraseSpaceConstruction();
        EXPECT_TRUE(picture() == before) << c.construction;
    }
}

// Releasing the scrollbar without any step of this action (no curve computed, or an implicit
// curve) leaves the picture alone and raises no message.
TEST_F(SpaceConstructionTest, ScrollEndWithoutAStepRedrawsNothing) {
    AppState.construction = kSphereCentres;
    const QImage blank = picture();
    eraseSpaceConstruction(); // nothing computed: AppState.figureOk is false
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(picture() == blank);
    EXPECT_TRUE(AppState.freshStart);

    showHelix();
    AppState.spaceImplicit = true;
    const QImage view = picture();
    AppState.figureOk = false; // a redraw now would refuse and blank the area
    AppState.scrollPos = 80;
    drawSphereCentresStep();
    eraseSpaceConstruction();
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(picture() == view);
}

TEST_F(SpaceConstructionTest, ImplicitCurvesHaveNoConstructions) {
    showHelix();
    AppState.spaceImplicit = true;
    const QImage before = picture();
    AppState.scrollPos = 100;
    drawTrihedron();
    drawSphereCentresStep();
    EXPECT_FALSE(AppState.movingMarksShown);
    EXPECT_FALSE(AppState.centreMarkShown);
    EXPECT_TRUE(AppState.freshStart);
    EXPECT_TRUE(picture() == before);
}

} // namespace
