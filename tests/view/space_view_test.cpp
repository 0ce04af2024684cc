// The space view: the stereo pair of the curve and the axes, implicit pieces, far segments and
// the two refusals.
#include "common/fixture.h"
#include "platform/convert.h"
#include "platform/text.h"
#include "space_samples.h"
#include "state/errors.h"
#include "view/fit/navigate.h"
#include "view/fit/spacefit.h"
#include "view/spaceview.h"

#include <cmath>
#include <limits>

namespace {

using namespace spacetest;

class SpaceViewTest : public TrazolaTest {
  protected:
    void SetUp() override {
        TrazolaTest::SetUp();
        makeSurfaces();
    }
    platform::Surface& area() { return *drawSurface; }
    void blank() {
        setCopyMode();
        clearDrawArea();
    }
    // True when no pixel strictly inside the frame is anything but white.
    bool interiorBlank() {
        return countPixels(area(), insideFrame(area()), kWhiteRgb) ==
               (area().width() - 4) * (area().height() - 4);
    }
};

TEST_F(SpaceViewTest, StereoSegmentDrawsTheLeftEyeCyanAndTheRightEyeRed) {
    fillHelix(600);
    fitToSamples();
    blank();
    // A vertical segment through the middle of the box, nearer the eyes than the target: its
    // two images stand a few pixels apart.
    const Vec3f p{1, 1, 0.2f}, q{1, 1, 3};
    drawStereoSegment(p, q);
    EXPECT_EQ(AppState.rasterMode, kXorDraw);
    const Vec3f mid{1, 1, 1.6f};
    const ScreenPoint l = projectLeft(mid), r = projectRight(mid);
    ASSERT_GT(std::abs(l.x - r.x), 3);
    EXPECT_TRUE(colourNear(area(), l.x, l.y, rgbOf(Colour::LightCyan)));
    EXPECT_TRUE(colourNear(area(), r.x, r.y, rgbOf(Colour::LightRed)));
    EXPECT_FALSE(colourNear(area(), l.x, l.y, rgbOf(Colour::LightRed)));
    EXPECT_FALSE(colourNear(area(), r.x, r.y, rgbOf(Colour::LightCyan)));
    // Drawn in copy mode: nothing but the two colours on the white field.
    const int cyan = countPixels(area(), insideFrame(area()), rgbOf(Colour::LightCyan));
    const int red = countPixels(area(), insideFrame(area()), rgbOf(Colour::LightRed));
    EXPECT_GT(cyan, 50);
    EXPECT_GT(red, 50);
    EXPECT_EQ(cyan + red + countPixels(area(), insideFrame(area()), kWhiteRgb),
              (area().width() - 4) * (area().height() - 4));
}

TEST_F(SpaceViewTest, SegmentsReachingFarPixelsAreLeftOut) {
    fillHelix(600);
    fitToSamples();
    blank();
    // Far out to the viewer's right, at the depth of the box centre: in front of both eyes.
    const Vec3& b = AppState.spaceProjection.rightAxis;
    const long double len = std::sqrt(dot(b, b));
    const Vec3f near{0.5f, 0.5f, 1.5f};
    const Vec3f far{static_cast<float>(0.5L + 100 * b.x / len),
                    static_cast<float>(0.5L + 100 * b.y / len), 1.5f};
    ASSERT_GE(std::abs(projectLeft(far).x), kFarPixels);
    ASSERT_GE(std::abs(projectRight(far).x), kFarPixels);
    drawStereoSegment(near, far);
    drawStereoSegment(far, near);
    EXPECT_TRUE(interiorBlank());
}

// A sample that is not finite is a far point: the segments to it are left out, and the
// picture is exactly the finite segments and the axes.
TEST_F(SpaceViewTest, NonFiniteSamplesDrawNothingButTheFiniteSegments) {
    fillHelix(600);
    fitToSamples();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    spaceSampleAt(100).x = nan;
    spaceSampleAt(250).z = inf;
    spaceSampleAt(251).y = -inf;
    spaceSampleAt(400) = SpaceSample{};
    spaceSampleAt(400).x = spaceSampleAt(400).y = spaceSampleAt(400).z = inf;
    spaceSampleAt(600).y = nan; // the last one
    AppState.curveDrawn = true;
    drawSpaceView();
    const QImage drawn = area().image().copy();

    selectPen(Colour::Black); // the pen the view clears the field with
    blank();
    auto finite = [](const SpaceSample& s) {
        return std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z);
    };
    for (int i = 1; i <= 600; ++i) {
        const SpaceSample &p = spaceSampleAt(i - 1), &q = spaceSampleAt(i);
        if (finite(p) && finite(q)) drawStereoSegment({p.x, p.y, p.z}, {q.x, q.y, q.z});
    }
    for (Vec3f end : {Vec3f{1.5f, 0, 0}, Vec3f{0, 1.5f, 0}, Vec3f{0, 0, 1.5f}})
        drawStereoSegment({0, 0, 0}, end);
    EXPECT_TRUE(area().image() == drawn);
    EXPECT_EQ(rgbAt(area(), 3, 3), kWhiteRgb); // no line to the corner
}

// The marks of a construction whose base or end is not finite are left out for that eye, and
// the saved end is the base, so that the erase draws nothing either.
TEST_F(SpaceViewTest, FrameSegmentsToOrFromNonFinitePointsAreLeftOut) {
    fillHelix(600);
    fitToSamples();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Vec3f p{1, 1, 1};
    const struct {
        Vec3f from, to;
    } cases[] = {{{nan, 1, 1}, p},  {p, {1, nan, 1}},      {{inf, 1, 1}, p},
                 {p, {1, 1, -inf}}, {{inf, -inf, inf}, p}, {p, {inf, inf, inf}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x << " " << c.to.z);
        blank();
        setRasterMode(kXorDraw);
        ScreenPoint lb, rb, le, rr;
        drawFrameSegment(c.from, c.to, lb, rb, le, rr);
        EXPECT_TRUE(interiorBlank());
        EXPECT_EQ(le, lb);
        EXPECT_EQ(rr, rb);
    }
    setCopyMode();
}

TEST_F(SpaceViewTest, HelixAndAxesAreDrawnInTheTwoStereoColours) {
    fillHelix(600);
    fitToSamples();
    AppState.curveDrawn = true;
    drawSpaceView();
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(AppState.curveDrawn);
    EXPECT_EQ(AppState.rasterMode, kXorDraw);
    const std::uint32_t cyan = rgbOf(Colour::LightCyan), red = rgbOf(Colour::LightRed);
    EXPECT_EQ(countPixels(area(), insideFrame(area()), cyan) +
                  countPixels(area(), insideFrame(area()), red) +
                  countPixels(area(), insideFrame(area()), kWhiteRgb),
              (area().width() - 4) * (area().height() - 4));
    // Every sample of the curve and the middle of every axis is drawn in both images.
    auto drawn = [&](ScreenPoint s) {
        return colourNear(area(), s.x, s.y, cyan) || colourNear(area(), s.x, s.y, red);
    };
    for (int i = 0; i < 600; i += 25) {
        const SpaceSample& s = spaceSampleAt(i);
        EXPECT_TRUE(drawn(projectLeft({s.x, s.y, s.z}))) << i;
        EXPECT_TRUE(drawn(projectRight({s.x, s.y, s.z}))) << i;
    }
    for (Vec3f p : {Vec3f{0.75f, 0, 0}, Vec3f{0, 0.75f, 0}, Vec3f{0, 0, 0.75f}}) {
        EXPECT_TRUE(drawn(projectLeft(p)));
        EXPECT_TRUE(drawn(projectRight(p)));
    }
    // Nothing beyond the ends of the axes (1.5) on the x axis.
    const ScreenPoint beyond = projectLeft({1.9f, 0, 0});
    EXPECT_FALSE(colourNear(area(), beyond.x, beyond.y, cyan));
}

TEST_F(SpaceViewTest, ImplicitCurveIsDrawnInPiecesByItsPenFlags) {
    const Vec3f pts[] = {
        {0.2f, 1.8f, 1.0f}, {0.5f, 1.8f, 1.0f}, {1.8f, 0.2f, 1.6f}, {1.8f, 0.5f, 1.6f}};
    const float flags[] = {0, 1, 0, 1}; // sample 2 starts a new branch
    for (int i = 0; i < 4; ++i) {
        SpaceSample& s = spaceSampleAt(i);
        s.t = flags[i];
        s.x = pts[i].x;
        s.y = pts[i].y;
        s.z = pts[i].z;
    }
    SampleStore.spaceCount = 3;
    AppState.spaceImplicit = true;
    AppState.spaceBounds = {0, 0, 0, 2, 2, 2}; // the tracer's domain
    finishSpaceCurve(false);
    auto midpoint = [](Vec3f a, Vec3f b) {
        return Vec3f{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
    };
    auto drawnAt = [&](Vec3f p) {
        const ScreenPoint l = projectLeft(p), r = projectRight(p);
        return colourNear(area(), l.x, l.y, rgbOf(Colour::LightCyan)) &&
               colourNear(area(), r.x, r.y, rgbOf(Colour::LightRed));
    };
    AppState.spaceImplicit = true;
    drawSpaceView();
    EXPECT_TRUE(drawnAt(midpoint(pts[0], pts[1])));
    EXPECT_TRUE(drawnAt(midpoint(pts[2], pts[3])));
    const Vec3f gap = midpoint(pts[1], pts[2]);
    const ScreenPoint gl = projectLeft(gap), gr = projectRight(gap);
    EXPECT_FALSE(colourNear(area(), gl.x, gl.y, rgbOf(Colour::LightCyan)));
    EXPECT_FALSE(colourNear(area(), gr.x, gr.y, rgbOf(Colour::LightRed)));

    // A parametric curve ignores the field t: the same samples make one piece.
    AppState.spaceImplicit = false;
    drawSpaceView();
    EXPECT_TRUE(drawnAt(gap));
}

// The view drawn one segment at a time, each eye's line between the unrounded projections of
// its ends where both rounded ends lie nearer than kFarPixels: the picture the redraw must give
// at every scale, however it works its points out.
void drawViewSegmentBySegment() {
    platform::Surface& s = *AppState.drawDC;
    selectPen(Colour::Black);
    setCopyMode();
    s.clearWhite();
    const Rect16& d = AppState.drawRect;
    s.rectangle(d.left + 1, d.top + 1, d.right - 1, d.bottom - 1, true);
    auto segment = [](const Vec3f& p, const Vec3f& q) {
        setCopyMode();
        for (int eye : {kLeftEye, kRightEye}) {
            const ScreenPoint a = projectEye(eye, p), b = projectEye(eye, q);
            auto near = [](ScreenPoint e) {
                return std::abs(e.x) < kFarPixels && std::abs(e.y) < kFarPixels;
            };
            if (!near(a) || !near(b)) continue;
            selectPen(eye == kLeftEye ? Colour::LightCyan : Colour::LightRed);
            AppState.drawDC->moveToF(projectEyeF(eye, p).x, projectEyeF(eye, p).y);
            AppState.drawDC->lineToF(projectEyeF(eye, q).x, projectEyeF(eye, q).y);
        }
        setRasterMode(kXorDraw);
    };
    for (int i = 1; i <= SampleStore.spaceCount; ++i)
        if (spaceSampleAt(i).t > 0 || !AppState.spaceImplicit)
            segment(positionOf(spaceSampleAt(i - 1)), positionOf(spaceSampleAt(i)));
    for (Vec3f end : {Vec3f{1.5f, 0, 0}, Vec3f{0, 1.5f, 0}, Vec3f{0, 0, 1.5f}})
        segment({0, 0, 0}, end);
}

TEST_F(SpaceViewTest, RedrawIsThePictureOfItsSegmentsDrawnOneByOneAtEveryScale) {
    struct Case {
        const char* name;
        void (*setUp)();
    } cases[] = {
        {"fitted helix", [] {}},
        {"turned", [] { turnSpaceView(0.7L, -0.4L); }},
        // Zoomed in until most of the curve runs beyond the far limit.
        {"zoomed", [] { rescaleSpaceView(40); }},
        {"implicit pieces",
         [] {
             AppState.spaceImplicit = true;
             for (int i = 0; i <= SampleStore.spaceCount; ++i)
                 spaceSampleAt(i).t = i % 7 == 0 ? 0.0f : 1.0f;
         }},
        {"not finite",
         [] {
             spaceSampleAt(10).x = std::numeric_limits<float>::quiet_NaN();
             spaceSampleAt(500).z = std::numeric_limits<float>::infinity();
             spaceSampleAt(2000).y = -std::numeric_limits<float>::infinity();
         }},
    };
    for (double ratio : {1.0, 2.0, 1.5}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at scale " << ratio);
            makeSurfaces(504, 591, 44, 51, ratio);
            AppState.spaceImplicit = false;
            fillHelix(kMaxSampleIndex);
            fitToSamples();
            AppState.curveDrawn = true;
            c.setUp();
            drawSpaceView();
            const QImage drawn = area().image().copy();
            const int cyan = countPixels(area(), insideFrame(area()), rgbOf(Colour::LightCyan));
            EXPECT_GT(cyan, 100);
            drawViewSegmentBySegment();
            EXPECT_TRUE(area().image() == drawn);
            EXPECT_EQ(AppState.rasterMode, kXorDraw);
        }
    }
}

TEST_F(SpaceViewTest, RefusesWithMessage128Or129AndLeavesTheAreaBlank) {
    struct Case {
        bool figureOk;
        int overflows;
        ErrorCode message;
    } cases[] = {{false, 0, kDisproportionate},
                 {false, 9, kDisproportionate},
                 {true, 6, kTooManyOverflows},
                 {true, 5, kNoError}};
    fillHelix(600);
    for (const Case& c : cases) {
        fitToSamples();
        AppState.figureOk = c.figureOk;
        AppState.overflowCount[1] = c.overflows;
        AppState.curveDrawn = true;
        boxes.clear();
        drawSpaceView(); // over the picture of the previous case
        if (c.message) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(lastBoxText(), platform::fromWin1252(errorText(c.message)));
            EXPECT_FALSE(AppState.curveDrawn);
            EXPECT_TRUE(interiorBlank());
        } else {
            EXPECT_TRUE(boxes.empty());
            EXPECT_TRUE(AppState.curveDrawn);
            EXPECT_FALSE(interiorBlank());
        }
    }
}

} // namespace
