// The stereo projection: azimuth, target point, fit of the box, degenerate boxes, rescale, and
// the pull-in of far frame ends.
#include "common/fixture.h"
#include "space_samples.h"
#include "view/fit/fit.h"
#include "view/fit/spacefit.h"
#include "view/spaceview.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace {

Vec3f single(const Vec3& v) {
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

Vec3 unit(const Vec3& v) {
    const long double l = std::sqrt(dot(v, v));
    return {v.x / l, v.y / l, v.z / l};
}

Vec3 boxCentre(const SpaceBounds& b) {
    return {(b.xMax + b.xMin) / 2.0L, (b.yMax + b.yMin) / 2.0L, (b.zMax + b.zMin) / 2.0L};
}

// The point of the central eye's line of sight through the box centre that the two eyes see
// at the same screen x, found by bisection on the difference of the eyes' unrounded x from
// the box centre (which they see apart) outward, away from the eyes.
Vec3 whereTheImagesMeet(const SpaceBounds& b) {
    const Vec3 c = boxCentre(b);
    const Vec3& a = AppState.spaceProjection.depthAxis; // towards the eyes
    auto along = [&](long double s) { return Vec3{c.x - s * a.x, c.y - s * a.y, c.z - s * a.z}; };
    auto apart = [&](long double s) {
        const Vec3f p = single(along(s));
        Extended lx, ly, rx, ry;
        projectEyeExact(kLeftEye, p.x, p.y, p.z, lx, ly);
        projectEyeExact(kRightEye, p.x, p.y, p.z, rx, ry);
        return lx - rx;
    };
    const bool nearSign = apart(0) > 0;
    long double lo = 0, hi = 1;
    for (int k = 0; k < 200 && (apart(hi) > 0) == nearSign; ++k)
        lo = hi, hi *= 2;
    for (int k = 0; k < 200; ++k) {
        const long double mid = (lo + hi) / 2;
        ((apart(mid) > 0) == nearSign ? lo : hi) = mid;
    }
    return along((lo + hi) / 2);
}

bool allFinite(const SpaceProjectionRecord& p) {
    const long double axes[] = {p.depthAxis.x, p.depthAxis.y, p.depthAxis.z,
                                p.rightAxis.x, p.rightAxis.y, p.rightAxis.z,
                                p.downAxis.x,  p.downAxis.y,  p.downAxis.z};
    for (long double v : axes)
        if (!std::isfinite(v)) return false;
    for (int e = 0; e < 3; ++e)
        for (long double v : {p.eyeNumerator[e], p.depthOffset[e], p.rightOffset[e],
                              p.downOffset[e], p.screenX0[e], p.screenY0[e]})
            if (!std::isfinite(v)) return false;
    return true;
}

class SpaceProjectionTest : public TrazolaTest {
  protected:
    void SetUp() override {
        TrazolaTest::SetUp();
        makeSurfaces();
    }
    void fit(const SpaceBounds& b) {
        AppState.spaceBounds = b;
        setSpaceView();
    }
    long double centreX() const {
        return (AppState.viewRect.left + AppState.viewRect.right) / 2.0L;
    }
    long double centreY() const {
        return (AppState.viewRect.top + AppState.viewRect.bottom) / 2.0L;
    }
    bool insideView(ScreenPoint s) const {
        const Rect32& v = AppState.viewRect;
        return s.x >= v.left && s.x <= v.right && s.y >= v.top && s.y <= v.bottom;
    }
};

const SpaceBounds kBoxes[] = {
    {0, 0, 0, 2, 2, 2},            // the widened box of a small curve
    {-1, -1, 0, 2, 2, 3.15f},      // the widened box of the helix on 0..12.6
    {0, 0, 0, 2, 20, 2},           // long in y
    {-5, 0, 0, 30, 2, 2},          // long in x
    {0, 0, -10, 2, 2, 40},         // tall
    {-0.5f, 1, 2, 0.25f, 1.5f, 9}, // off the origin
};

TEST_F(SpaceProjectionTest, EqualRangesTurnTheAzimuthOffTheDiagonal) {
    fit({0, 0, 0, 2, 2, 2});
    const Vec3& a = AppState.spaceProjection.depthAxis;
    EXPECT_NEAR(std::atan2(a.y, a.x), std::numbers::pi_v<long double> / 4 + 0.15L, 1e-12L);
    EXPECT_GT(a.z, 0); // the eye is above the box
    EXPECT_NEAR(dot(a, a), 1.0L, 1e-15L);

    // Far more extent in y than in x: close to (pi/2 + pi/4)/2.
    fit({0, 0, 0, 0.001f, 1000, 2});
    EXPECT_NEAR(
        std::atan2(AppState.spaceProjection.depthAxis.y, AppState.spaceProjection.depthAxis.x),
        3 * std::numbers::pi_v<long double> / 8, 1e-5L);
}

// The pixels of two points for each eye, worked out by hand (to 40 digits) for the cube 0..2
// in the view rectangle (4, 3)-(499, 587): centre C = (1, 1, 1), dist = 10 sqrt 3, azimuth
// pi/4 + 0.15, central eye E = (11.2797, 14.9402, 9.9282), left eye (11.5564, 14.7318, 9.9282)
// turned by -0.02 about the vertical through C, right eye (10.9988, 15.1430, 9.9282) turned by
// +0.02, target (-5.1678, -7.3641, -4.3569), scale S = 106.9553. The origin lies at x = 302.24
// for the left eye and 267.29 for the right one, y = 334.14 for both; the far corner (2, 2, 2)
// at 239.78 and 183.97, y = 248.59. The left eye's image is the light cyan one.
TEST_F(SpaceProjectionTest, EachEyeSeesThePixelsWorkedOutByHand) {
    fit({0, 0, 0, 2, 2, 2});
    const struct {
        Vec3f p;
        ScreenPoint left, right;
    } cases[] = {{{0, 0, 0}, {302, 334}, {267, 334}}, {{2, 2, 2}, {240, 249}, {184, 249}}};
    for (const auto& c : cases) {
        EXPECT_EQ(projectLeft(c.p), c.left);
        EXPECT_EQ(projectRight(c.p), c.right);
    }
    setCopyMode();
    clearDrawArea();
    drawStereoSegment({0, 0, 0}, {0, 0, 1.5f});
    using spacetest::rgbOf;
    EXPECT_EQ(rgbAt(*drawSurface, 302, 334), rgbOf(Colour::LightCyan));
    EXPECT_EQ(rgbAt(*drawSurface, 267, 334), rgbOf(Colour::LightRed));
    setCopyMode();
}

// The two images of a point meet, on the line of sight through the box centre, beyond the
// centre and at the centre of the view.
TEST_F(SpaceProjectionTest, TheImagesMeetAtTheViewCentreBeyondTheBox) {
    for (const SpaceBounds& b : kBoxes) {
        fit(b);
        const Vec3 meet = whereTheImagesMeet(b), centre = boxCentre(b);
        const Vec3f t = single(meet);
        for (ScreenPoint s : {projectLeft(t), projectRight(t)}) {
            EXPECT_LE(std::fabs(s.x - centreX()), 1.0L) << b.xMax << " " << b.yMax;
            EXPECT_LE(std::fabs(s.y - centreY()), 1.0L) << b.xMax << " " << b.yMax;
        }
        const Vec3 out{meet.x - centre.x, meet.y - centre.y, meet.z - centre.z};
        EXPECT_LT(dot(out, AppState.spaceProjection.depthAxis), 0);
        // The central eye looks along the line through the box centre.
        const ScreenPoint c = projectEye(kCentralEye, single(centre));
        EXPECT_LE(std::fabs(c.x - centreX()), 1.0L);
        EXPECT_LE(std::fabs(c.y - centreY()), 1.0L);
    }
}

TEST_F(SpaceProjectionTest, ImagesCoincideOnlyInThePlaneThroughTheTarget) {
    const SpaceBounds b{-1, -1, 0, 2, 2, 3.15f};
    fit(b);
    const Vec3 target = whereTheImagesMeet(b), centre = boxCentre(b);
    const Vec3& a = AppState.spaceProjection.depthAxis;
    const Vec3 u = unit(cross(a, {0, 0, 1}));
    const Vec3 w = cross(a, u);
    for (long double su : {-3.0L, -1.0L, 0.5L, 2.0L})
        for (long double sw : {-2.0L, 0.0L, 1.5L}) {
            const Vec3f p = single({target.x + su * u.x + sw * w.x, target.y + su * u.y + sw * w.y,
                                    target.z + su * u.z + sw * w.z});
            const ScreenPoint l = projectLeft(p), r = projectRight(p);
            EXPECT_LE(std::abs(l.x - r.x), 1);
            EXPECT_LE(std::abs(l.y - r.y), 1);
        }
    // The box centre lies nearer the eyes than the target: its images stand apart sideways.
    const ScreenPoint l = projectLeft(single(centre)), r = projectRight(single(centre));
    EXPECT_GT(std::abs(l.x - r.x), 5);
    EXPECT_LE(std::abs(l.y - r.y), 2);
}

TEST_F(SpaceProjectionTest, CornersFitTheViewForTheCentralEye) {
    for (int size : {0, 1}) {
        if (size == 1) makeSurfaces(300, 700); // a tall drawing area
        for (const SpaceBounds& b : kBoxes) {
            fit(b);
            long double widest = 0, highest = 0;
            for (int k = 0; k < 8; ++k) {
                const Vec3f p{(k & 1) ? b.xMax : b.xMin, (k & 2) ? b.yMax : b.yMin,
                              (k & 4) ? b.zMax : b.zMin};
                const ScreenPoint s = projectEye(kCentralEye, p);
                EXPECT_TRUE(insideView(s)) << s.x << "," << s.y;
                widest = std::max(widest, std::fabs(s.x - centreX()));
                highest = std::max(highest, std::fabs(s.y - centreY()));
            }
            // The fit is tight: one of the two directions fills the view.
            const Rect32& v = AppState.viewRect;
            const bool fillsWidth = widest >= (v.right - v.left) / 2.0L - 1;
            const bool fillsHeight = highest >= (v.bottom - v.top) / 2.0L - 1;
            EXPECT_TRUE(fillsWidth || fillsHeight) << widest << " " << highest;
        }
    }
}

// Boxes without x range or without any horizontal extent give a defined, finite projection
// (the box of an implicit curve comes from the user's limits and is not widened).
TEST_F(SpaceProjectionTest, DegenerateBoxesGiveAFiniteView) {
    const SpaceBounds boxes[] = {
        {1, 0, 0, 1, 2, 2},       // no x range
        {1, 1, 0, 1, 1, 3},       // a vertical segment: no horizontal extent at all
        {1, 2, 3, 1, 2, 3},       // a single point
        {0, 0.5f, 0, 2, 0.5f, 2}, // no y range
    };
    for (const SpaceBounds& b : boxes) {
        fit(b);
        ASSERT_TRUE(allFinite(AppState.spaceProjection))
            << b.xMin << " " << b.yMin << " " << b.zMin;
        const Vec3f c{(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2, (b.zMin + b.zMax) / 2};
        const ScreenPoint s = projectEye(kCentralEye, c);
        EXPECT_LE(std::fabs(s.x - centreX()), 1.0L);
        EXPECT_LE(std::fabs(s.y - centreY()), 1.0L);
        for (int k = 0; k < 8; ++k) {
            const Vec3f p{(k & 1) ? b.xMax : b.xMin, (k & 2) ? b.yMax : b.yMin,
                          (k & 4) ? b.zMax : b.zMin};
            EXPECT_TRUE(insideView(projectEye(kCentralEye, p)));
        }
    }
    // The vertical segment fills the height of the view: one end reaches its edge.
    fit({1, 1, 0, 1, 1, 3});
    const ScreenPoint top = projectEye(kCentralEye, {1, 1, 3});
    const ScreenPoint bottom = projectEye(kCentralEye, {1, 1, 0});
    const long double reach = std::max(centreY() - top.y, bottom.y - centreY());
    EXPECT_NEAR(reach, (AppState.viewRect.bottom - AppState.viewRect.top) / 2.0L, 1.0L);
    EXPECT_LE(std::abs(bottom.x - top.x), 1);
}

TEST_F(SpaceProjectionTest, RescaleScalesBothImagesAboutTheViewCentre) {
    spacetest::fillHelix(600);
    spacetest::fitToSamples();
    const Vec3 target = whereTheImagesMeet(AppState.spaceBounds);
    const Vec3 centre = boxCentre(AppState.spaceBounds);
    const SpaceProjectionRecord before = AppState.spaceProjection;

    rescaleSpaceView(1);
    EXPECT_EQ(std::memcmp(&before, &AppState.spaceProjection, sizeof before), 0);

    const Vec3f probes[] = {single(target), single(centre), {0, 0, 0},
                            {1.5f, 0, 0},   {0, 0, 1.5f},   {2, 2, 3}};
    ScreenPoint left1[6], right1[6];
    for (int k = 0; k < 6; ++k) {
        left1[k] = projectLeft(probes[k]);
        right1[k] = projectRight(probes[k]);
    }
    rescaleSpaceView(2);
    for (int k = 0; k < 6; ++k) {
        const ScreenPoint l = projectLeft(probes[k]), r = projectRight(probes[k]);
        EXPECT_LE(std::fabs(l.x - (centreX() + 2 * (left1[k].x - centreX()))), 2.0L) << k;
        EXPECT_LE(std::fabs(l.y - (centreY() + 2 * (left1[k].y - centreY()))), 2.0L) << k;
        EXPECT_LE(std::fabs(r.x - (centreX() + 2 * (right1[k].x - centreX()))), 2.0L) << k;
        EXPECT_LE(std::fabs(r.y - (centreY() + 2 * (right1[k].y - centreY()))), 2.0L) << k;
    }
    // The two images still meet at the target point.
    const ScreenPoint lt = projectLeft(single(target)), rt = projectRight(single(target));
    EXPECT_LE(std::abs(lt.x - rt.x), 1);
    EXPECT_LE(std::fabs(lt.x - centreX()), 1.0L);
}

TEST(SpaceFrameEnd, FarEndsArePulledInAlongTheSegment) {
    const long double inf = std::numeric_limits<long double>::infinity();
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    struct Case {
        ScreenPoint base;
        long double x, y;
        ScreenPoint end;
    } cases[] = {
        {{100, 100}, 300, 400, {300, 400}},       // near: the end itself
        {{100, 100}, 5999, -5999, {5999, -5999}}, // just inside
        {{100, 100}, 50000, 100, {6100, 100}},    // far to the right
        {{0, 0}, 6000, 3000, {6000, 3000}},       // 6000 counts as far
        {{0, 0}, 12000, -6000, {6000, -3000}},    // the longer component becomes 6000
        {{10, 20}, 10, 1e12L, {10, 6020}},        // beyond 32 bits, true direction
        {{10, 20}, 1e15L, 1e15L, {6010, 6020}},   // both far
        {{0, 0}, -inf, 5, {-6000, 0}},            // infinitely far
        {{7000, 7000}, 7000, 7000, {7000, 7000}}, // on the base: no direction
        {{5, 5}, nan, 9000, {5, 5}},              // no direction
        {{5999, 0}, 5999.6L, 0, {6000, 0}},       // rounds to 6000: far, but never beyond it
        {{7000, 300}, 6900, 300, {6900, 300}},    // a short offset is not stretched into view
    };
    for (const Case& c : cases) {
        const ScreenPoint e = pullInEnd(c.base, c.x, c.y);
        EXPECT_EQ(e.x, c.end.x) << c.x << "," << c.y;
        EXPECT_EQ(e.y, c.end.y) << c.x << "," << c.y;
    }
}

} // namespace
