#include "common/fixture.h"
#include "common/pixels.h"
#include "platform/convert.h"
#include "platform/dialog.h"
#include "platform/surface.h"

#include <QPaintEvent>
#include <QTest>
#include <QWidget>
#include <cmath>
#include <functional>
#include <vector>

using platform::RasterMode;
using platform::Surface;

namespace {
// Non-white pixels of the image, in device pixels.
int countNonWhite(const Surface& s) {
    return countPixels(s.image(), wholeImage(s), [](unsigned c) { return c != 0xffffff; });
}
// Whether device pixel (x, y) differs from white.
bool inked(const Surface& s, int x, int y) {
    return (s.image().pixel(x, y) & 0xffffff) != 0xffffff;
}
} // namespace

TEST(Surface, LineLeavesOutItsEndPixel) {
    Surface s(20, 20);
    s.setPenColour(0);
    s.moveTo(2, 5);
    s.lineTo(10, 5);
    EXPECT_EQ(countNonWhite(s), 8);
    EXPECT_NE(s.image().pixel(2, 5) & 0xffffff, 0xffffffu);
    EXPECT_EQ(s.image().pixel(10, 5) & 0xffffff, 0xffffffu);
    EXPECT_EQ(s.penX(), 10);
}

TEST(Surface, XorOfMagentaOnWhiteShowsGreen) {
    Surface s(10, 10);
    s.setRasterMode(RasterMode::Xor);
    s.setPenColour(255 + 0 * 256 + 255 * 65536);
    s.moveTo(0, 0);
    s.lineTo(5, 0);
    EXPECT_EQ(s.image().pixel(1, 0) & 0xffffff, 0x00ff00u);
}

TEST(Surface, FarEndpointsAreClippedNotWrapped) {
    Surface s(100, 100);
    s.setClip(QRect(0, 0, 100, 100));
    s.moveTo(50, 50);
    s.lineTo(50 + 70000, 50); // beyond 16 bits: must not wrap round to the left
    EXPECT_EQ(countNonWhite(s), 50);
    EXPECT_NE(s.image().pixel(99, 50) & 0xffffff, 0xffffffu);
    EXPECT_EQ(s.image().pixel(49, 50) & 0xffffff, 0xffffffu);
    s.moveTo(-2000000000, -2000000000);
    s.lineTo(2000000000, 2000000000); // the diagonal, far outside on both ends
    EXPECT_NE(s.image().pixel(10, 10) & 0xffffff, 0xffffffu);
}

TEST(Surface, NothingShowsOutsideTheClip) {
    Surface s(50, 50);
    s.setClip(QRect(10, 10, 20, 20));
    s.moveTo(0, 25);
    s.lineTo(50, 25);
    s.ellipse(0, 0, 50, 50);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            if (!QRect(10, 10, 20, 20).contains(x, y)) {
                EXPECT_EQ(s.image().pixel(x, y) & 0xffffff, 0xffffffu) << x << "," << y;
            }
}

TEST(Surface, CircleBoxIsInclusiveOnTheLeftAndExclusiveOnTheRight) {
    Surface s(40, 40);
    // Radius 5 about (20, 20): box (15, 15)-(26, 26).
    s.ellipse(15, 15, 26, 26);
    EXPECT_NE(s.image().pixel(15, 20) & 0xffffff, 0xffffffu);
    EXPECT_NE(s.image().pixel(25, 20) & 0xffffff, 0xffffffu);
    EXPECT_NE(s.image().pixel(20, 15) & 0xffffff, 0xffffffu);
    EXPECT_NE(s.image().pixel(20, 25) & 0xffffff, 0xffffffu);
    EXPECT_EQ(s.image().pixel(26, 20) & 0xffffff, 0xffffffu);
    EXPECT_EQ(s.image().pixel(20, 20) & 0xffffff, 0xffffffu);
}

// At a device pixel ratio above 1 the coordinates stay logical and the image has device
// pixels: lines are one device pixel wide between the device pixels of their end points.
TEST(SurfaceAtRatio2, ImageHasDevicePixelsAndSizeStaysLogical) {
    Surface s(30, 20, 2.0);
    EXPECT_EQ(s.width(), 30);
    EXPECT_EQ(s.height(), 20);
    EXPECT_EQ(s.image().width(), 60);
    EXPECT_EQ(s.image().height(), 40);
    EXPECT_DOUBLE_EQ(s.image().devicePixelRatio(), 2.0);
    EXPECT_EQ(s.clip(), QRect(0, 0, 30, 20));
}

TEST(SurfaceAtRatio2, LineIsOneDevicePixelWideBetweenTheScaledEndPoints) {
    Surface s(20, 20, 2.0);
    s.moveTo(2, 5);
    s.lineTo(10, 5);
    EXPECT_EQ(countNonWhite(s), 16);
    for (int x = 4; x < 20; ++x)
        EXPECT_EQ(s.image().pixel(x, 10) & 0xffffff, 0u) << x;
    EXPECT_FALSE(inked(s, 20, 10)); // the end pixel is left out
    EXPECT_FALSE(inked(s, 3, 10));
    EXPECT_FALSE(inked(s, 4, 11)); // one row, not two
    EXPECT_EQ(s.penX(), 10);
    // A diagonal has exactly one device pixel in every device row it crosses: no staircase.
    Surface d(20, 20, 2.0);
    d.moveTo(1, 1);
    d.lineTo(15, 8);
    for (int y = 0; y < d.image().height(); ++y) {
        int inRow = 0;
        for (int x = 0; x < d.image().width(); ++x)
            if (inked(d, x, y)) ++inRow;
        EXPECT_LE(inRow, 2) << y; // x-major: 28 columns over 14 rows
    }
    EXPECT_EQ(countNonWhite(d), 28);
    EXPECT_TRUE(inked(d, 2, 2));
}

TEST(SurfaceAtRatio2, CircleHasTheScaledRadiusAndAOneDevicePixelOutline) {
    Surface s(40, 40, 2.0);
    s.circle(20, 20, 5); // device centre (40, 40), device radius 10
    for (const QPoint p : {QPoint(30, 40), QPoint(50, 40), QPoint(40, 30), QPoint(40, 50)})
        EXPECT_TRUE(inked(s, p.x(), p.y())) << p.x() << "," << p.y();
    int onRow = 0;
    for (int x = 0; x < 80; ++x)
        if (inked(s, x, 40)) ++onRow;
    EXPECT_EQ(onRow, 2);
    // A box covers the device pixels of the logical pixels inside it.
    Surface e(40, 40, 2.0);
    e.ellipse(15, 15, 26, 26); // device box (30, 30) - (52, 52)
    for (const QPoint p : {QPoint(30, 40), QPoint(51, 40), QPoint(40, 30), QPoint(41, 51)})
        EXPECT_TRUE(inked(e, p.x(), p.y())) << p.x() << "," << p.y();
    EXPECT_FALSE(inked(e, 52, 40));
    EXPECT_FALSE(inked(e, 29, 40));
}

TEST(SurfaceAtRatio2, NothingShowsOutsideTheDevicePixelsOfTheClip) {
    Surface s(50, 50, 2.0);
    s.setClip(QRect(10, 10, 20, 20));
    s.rectangle(5, 5, 40, 40, true);
    s.moveTo(0, 25);
    s.lineTo(50, 25);
    s.ellipse(0, 0, 50, 50);
    const QRect device(20, 20, 40, 40);
    int inside = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const bool white = !inked(s, x, y);
            if (!device.contains(x, y)) {
                EXPECT_TRUE(white) << x << "," << y;
            }
            if (!white) ++inside;
        }
    EXPECT_EQ(inside, 40); // the one device row of the line across the clip
    // Both device pixels at the clip's edges are reached.
    EXPECT_TRUE(inked(s, 20, 50));
    EXPECT_TRUE(inked(s, 59, 50));
}

TEST(SurfaceAtRatio2, FilledRectangleAndPlotCoverWholeLogicalPixels) {
    Surface s(10, 10, 2.0);
    s.setPenColour(0);
    s.plot(3, 4);
    EXPECT_EQ(countNonWhite(s), 4);
    for (int y = 8; y < 10; ++y)
        for (int x = 6; x < 8; ++x)
            EXPECT_EQ(s.image().pixel(x, y) & 0xffffff, 0u);
    // The box (1, 1) - (9, 9) is the device box (2, 2) - (18, 18): outline on its edge pixels,
    // white inside.
    Surface r(10, 10, 2.0);
    r.setPenColour(0);
    r.moveTo(0, 5);
    r.lineTo(10, 5);
    r.rectangle(1, 1, 9, 9, true);
    EXPECT_EQ(r.image().pixel(2, 2) & 0xffffff, 0u);
    EXPECT_EQ(r.image().pixel(17, 17) & 0xffffff, 0u);
    EXPECT_FALSE(inked(r, 16, 16));
    EXPECT_FALSE(inked(r, 10, 10));                    // the line is covered
    EXPECT_EQ(r.image().pixel(18, 10) & 0xffffff, 0u); // outside the box it is not
    EXPECT_EQ(r.image().pixel(1, 10) & 0xffffff, 0u);
}

// XOR erasing is exact at any ratio: the same figure drawn twice hits the same pixels.
class SurfaceXorAtRatio : public ::testing::TestWithParam<double> {};

TEST_P(SurfaceXorAtRatio, DrawnTwiceRestoresTheImage) {
    Surface s(60, 60, GetParam());
    s.setPenColour(0x00ff00ff); // magenta
    s.moveTo(0, 0);
    s.lineTo(59, 30);
    const QImage before = s.image().copy();
    s.setRasterMode(RasterMode::Xor);
    s.setPenColour(0x00ffff00);
    // A polyline, a far line, circles and a rectangle, each drawn twice.
    for (int pass = 0; pass < 2; ++pass) {
        s.moveTo(5, 5);
        s.lineTo(50, 17);
        s.lineTo(12, 44);
        s.lineTo(5, 5);
        s.moveTo(-70000, 3);
        s.lineTo(70000, 58);
        s.ellipse(10, 10, 41, 41);
        s.circle(30, 30, 400);
        s.circle(20, 25, 7);
        s.rectangle(3, 3, 20, 30, false);
    }
    EXPECT_EQ(s.image(), before);
    // Once drawn, the figure is there.
    s.moveTo(5, 5);
    s.lineTo(50, 17);
    EXPECT_NE(s.image(), before);
}

INSTANTIATE_TEST_SUITE_P(Ratios, SurfaceXorAtRatio, ::testing::Values(1.0, 1.5, 2.0, 3.0));

TEST(SurfaceAtRatio1_5, SizeRoundsUpAndTheClipReachesTheLastDevicePixel) {
    Surface s(7, 5, 1.5);
    EXPECT_EQ(s.image().width(), 11);
    EXPECT_EQ(s.image().height(), 8);
    s.setPenColour(0);
    s.rectangle(0, 0, 6, 4, false); // device box (0, 0) - (9, 6)
    EXPECT_EQ(s.image().pixel(8, 5) & 0xffffff, 0u);
    EXPECT_FALSE(inked(s, 9, 5));
    // The extra column 10 belongs to the last logical column.
    s.plot(6, 0);
    EXPECT_EQ(s.image().pixel(10, 0) & 0xffffff, 0u);
    // A horizontal line stays one device pixel high between floor(x * 1.5) values.
    Surface l(20, 10, 1.5);
    l.moveTo(1, 3);
    l.lineTo(19, 3);
    EXPECT_EQ(countNonWhite(l), 27); // device 1 .. 27
    EXPECT_EQ(l.image().pixel(1, 4) & 0xffffff, 0u);
    EXPECT_FALSE(inked(l, 1, 5));
}

// A drawing control that moves to a screen of another scale rebuilds its surface in place.
TEST(SurfaceControlRatio, RebuildKeepsTheSurfacePenModeAndClip) {
    platform::SurfaceControl c(nullptr);
    c.resize(40, 30);
    c.resetSurface();
    Surface* s = &c.surface();
    s->setClip(QRect(1, 1, 38, 28));
    s->setPenColour(0x00ff00ff);
    s->setRasterMode(RasterMode::Xor);
    s->moveTo(2, 2);
    s->lineTo(30, 20);
    EXPECT_FALSE(c.setDevicePixelRatio(s->ratio())); // the same ratio: nothing changes
    EXPECT_TRUE(inked(*s, 2, 2));
    ASSERT_TRUE(c.setDevicePixelRatio(2.0));
    EXPECT_EQ(&c.surface(), s);
    EXPECT_EQ(s->image().size(), QSize(80, 60));
    EXPECT_EQ(s->width(), 40);
    EXPECT_EQ(s->clip(), QRect(1, 1, 38, 28));
    EXPECT_EQ(s->penColour(), 0x00ff00ffu);
    EXPECT_EQ(s->rasterMode(), RasterMode::Xor);
    EXPECT_EQ(countNonWhite(*s), 0);
    s->plot(0, 0); // outside the clip
    EXPECT_EQ(countNonWhite(*s), 0);
    s->plot(1, 1);
    EXPECT_EQ(countNonWhite(*s), 4);
}

// Real coordinates go straight to device pixels, rint(v * ratio): at ratio 1 they are the
// pixels of the rounded coordinates (halves to even), at ratio 2 the half-pixels count.
TEST(SurfaceRealCoordinates, RoundToDevicePixelsHalvesToEven) {
    struct Case {
        double ratio;
        long double v;
        long long device;
    } cases[] = {
        {1, 10.4L, 10},        {1, 10.5L, 10},
        {1, 11.5L, 12},        {1, -2.5L, -2},
        {2, 10.25L, 20},       {2, 10.3L, 21},
        {2, 10.75L, 22},       {2, -0.75L, -2},
        {1, 1e30L, INT32_MAX}, {2, -1e30L, 2LL * INT32_MIN},
        {2, NAN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ratio << " " << static_cast<double>(c.v));
        EXPECT_EQ(Surface(10, 10, c.ratio).toDeviceF(c.v), c.device);
    }
}

TEST(SurfaceRealCoordinates, AtRatio1LinesAndCirclesAreThoseOfTheRoundedPoints) {
    Surface real(60, 60), whole(60, 60);
    const long double pts[][2] = {{3.4L, 7.6L}, {50.5L, 9.5L}, {20.2L, 55.49L}, {-30.7L, 1e12L}};
    for (int i = 0; i + 1 < 4; ++i) {
        real.moveToF(pts[i][0], pts[i][1]);
        real.lineToF(pts[i + 1][0], pts[i + 1][1]);
        whole.moveTo(platform::roundSaturate(pts[i][0]), platform::roundSaturate(pts[i][1]));
        whole.lineTo(platform::roundSaturate(pts[i + 1][0]),
                     platform::roundSaturate(pts[i + 1][1]));
    }
    real.circleF(30.4L, 29.6L, 41.2L, 35.5L);
    // The radius of the rounded points (30, 30) and (41, 36): sqrt(157), 12.53, rounded 13.
    whole.circle(30, 30, 13);
    EXPECT_EQ(real.image(), whole.image());
    EXPECT_EQ(real.penX(), whole.penX());
}

// A polyline through device points worked out once draws exactly what moveToF and lineToF draw
// through the same real points, at whole and other ratios, in copy and in XOR mode.
TEST(SurfaceRealCoordinates, LinesThroughDevicePointsAreThoseThroughTheRealPoints) {
    const long double pts[][2] = {{3.4L, 7.6L},   {50.5L, 9.5L},   {20.25L, 55.49L},
                                  {20.75L, 3.5L}, {-30.7L, 40.1L}, {59.5L, 59.5L},
                                  {0.5L, 0.25L},  {33.3L, 12.6L}};
    for (double ratio : {1.0, 2.0, 1.5, 1.25}) {
        for (RasterMode mode : {RasterMode::Copy, RasterMode::Xor}) {
            SCOPED_TRACE(testing::Message() << "ratio " << ratio);
            Surface real(60, 60, ratio), device(60, 60, ratio);
            for (Surface* s : {&real, &device}) {
                s->setPenColour(0x4040ff);
                s->setRasterMode(mode);
            }
            real.moveToF(pts[0][0], pts[0][1]);
            device.moveTo(device.devicePoint(pts[0][0], pts[0][1]));
            for (const auto& p : pts) {
                real.lineToF(p[0], p[1]);
                // Every point here lies well within 2^30 pixels: both ways of locating agree.
                const Surface::DevicePoint d = device.devicePoint(p[0], p[1]);
                const Surface::DevicePoint w = device.devicePointWithin(p[0], p[1]);
                EXPECT_EQ(d.x, w.x);
                EXPECT_EQ(d.y, w.y);
                device.lineTo(d);
            }
            EXPECT_GT(countNonWhite(real), 100);
            EXPECT_EQ(real.image(), device.image());
            // The pen lies in the logical pixel of its device pixel; at ratio 1 that is the
            // rounded real point.
            EXPECT_EQ(device.penX(), static_cast<int>(std::floor(real.toDeviceF(33.3L) / ratio)));
            EXPECT_EQ(device.penY(), static_cast<int>(std::floor(real.toDeviceF(12.6L) / ratio)));
            if (ratio == 1.0) {
                EXPECT_EQ(device.penX(), real.penX());
                EXPECT_EQ(device.penY(), real.penY());
            }
        }
    }
}

// Every line is the pixels of its definition: step i of the n = max(|dx|, |dy|) steps at
// major = start + i, minor = start + floor((2 * i * |minor delta| + n) / (2 * n)), the end
// pixel left out, cut to the clip however far its ends lie.
TEST(Surface, LinePixelsFollowTheirDefinitionInsideTheClip) {
    __extension__ typedef __int128 Int128;
    struct Case {
        long long x0, y0, x1, y1;
    } cases[] = {{2, 3, 37, 11},
                 {37, 11, 2, 3},
                 {5, 39, 9, 0},
                 {0, 0, 39, 39},
                 {39, 0, 0, 27},
                 {-2000000000LL, 7, 2100000000LL, 30},
                 {20, -2147483648LL, 21, 2147483647LL},
                 {-7, -11, 61, 23},
                 {13, 4, 13, 4},
                 {1, 20, 38, 21}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1);
        Surface s(40, 40);
        s.setPenColour(0);
        s.moveToF(static_cast<long double>(c.x0), static_cast<long double>(c.y0));
        s.lineToF(static_cast<long double>(c.x1), static_cast<long double>(c.y1));
        QImage expected(40, 40, QImage::Format_RGB32);
        expected.fill(0xffffffffu);
        const long long dx = c.x1 - c.x0, dy = c.y1 - c.y0;
        const long long n = std::max(std::llabs(dx), std::llabs(dy));
        const bool xMajor = std::llabs(dx) >= std::llabs(dy);
        const long long amin = xMajor ? std::llabs(dy) : std::llabs(dx);
        const int smaj = (xMajor ? dx : dy) > 0 ? 1 : -1, smin = (xMajor ? dy : dx) >= 0 ? 1 : -1;
        // Only the steps that can reach the 40 x 40 image are walked.
        const long long major0 = xMajor ? c.x0 : c.y0, minor0 = xMajor ? c.y0 : c.x0;
        const long long from = std::max(0LL, smaj > 0 ? -major0 : major0 - 39);
        const long long to = std::min(n - 1, smaj > 0 ? 39 - major0 : major0);
        for (long long i = from; i <= to; ++i) {
            const long long off = static_cast<long long>((2 * static_cast<Int128>(i) * amin + n) /
                                                         (2 * static_cast<Int128>(n)));
            const long long major = major0 + smaj * i, minor = minor0 + smin * off;
            const long long x = xMajor ? major : minor, y = xMajor ? minor : major;
            if (x >= 0 && x < 40 && y >= 0 && y < 40)
                expected.setPixel(static_cast<int>(x), static_cast<int>(y), 0xff000000u);
        }
        EXPECT_EQ(s.image(), expected);
    }
}

TEST(SurfaceRealCoordinates, AtRatio2APointHalfwayBetweenLogicalPixelsGetsItsOwnDevicePixel) {
    Surface s(20, 20, 2.0);
    s.setPenColour(0);
    s.moveToF(2.5L, 3.5L);
    s.lineToF(2.5L, 8.5L); // device column 5, rows 7 to 16
    for (int y = 7; y < 17; ++y)
        EXPECT_TRUE(inked(s, 5, y)) << y;
    EXPECT_FALSE(inked(s, 5, 17));
    EXPECT_EQ(countNonWhite(s), 10);
    // A circle about (10.5, 10) through (13.5, 14): device centre (21, 20), radius 10.
    Surface c(30, 30, 2.0);
    c.setPenColour(0);
    c.circleF(10.5L, 10, 13.5L, 14);
    EXPECT_TRUE(inked(c, 31, 20));
    EXPECT_TRUE(inked(c, 11, 20));
    EXPECT_TRUE(inked(c, 21, 10));
    EXPECT_TRUE(inked(c, 21, 30));
    EXPECT_FALSE(inked(c, 21, 20));
}

namespace {

// The logical pixels whose device pixels differ between two images of one surface.
QRect changedLogicalPixels(const QImage& before, const QImage& after, double ratio) {
    QRect box;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                box |= QRect(static_cast<int>(x / ratio), static_cast<int>(y / ratio), 1, 1);
    return box;
}

// A drawing control of 300 by 200 pixels shown in a window of its own, and the union of the
// boxes it repainted since `painted` was last cleared.
struct ShownControl {
    struct PaintSpy : QObject {
        QRect* painted;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) *painted |= static_cast<QPaintEvent*>(e)->rect();
            return false;
        }
    };
    QWidget window;
    platform::SurfaceControl area{&window};
    QRect painted;
    PaintSpy spy;
    // Shows the window, asks for the control's surface, then waits for its first repaint.
    ::testing::AssertionResult firstShown() {
        area.setGeometry(0, 0, 300, 200);
        window.resize(300, 200);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return ::testing::AssertionFailure() << "the window was not exposed";
        (void)area.surface(); // the control paints from the first time its surface is asked for
        spy.painted = &painted;
        area.installEventFilter(&spy);
        if (!QTest::qWaitFor([&] { return !painted.isNull(); }, 5000))
            return ::testing::AssertionFailure() << "the control was not painted when first shown";
        return ::testing::AssertionSuccess();
    }
};

} // namespace

// Every drawing call reports the logical pixels it changed, and no more: a control repaints
// only those. Far endpoints and a clip cut the report to what was drawn.
TEST(SurfaceChanges, EachDrawingCallReportsTheBoxOfThePixelsItChanged) {
    struct Case {
        const char* what;
        std::function<void(Surface&)> draw;
        bool exact; // the report is the changed pixels' box itself, not only a box around them
    } cases[] = {
        {"line", [](Surface& s) { s.moveTo(10, 10), s.lineTo(20, 15); }, true},
        {"steep line back", [](Surface& s) { s.moveTo(30, 40), s.lineTo(27, 12); }, true},
        {"real line", [](Surface& s) { s.moveToF(5.25L, 6.5L), s.lineToF(33.75L, 9.4L); }, true},
        {"far line", [](Surface& s) { s.moveTo(-2000000000, 25), s.lineTo(2000000000, 26); }, true},
        {"line off the surface", [](Surface& s) { s.moveTo(-50, -5), s.lineTo(-10, -40); }, true},
        {"rectangle", [](Surface& s) { s.rectangle(4, 5, 17, 30, false); }, true},
        {"ellipse", [](Surface& s) { s.ellipse(8, 9, 31, 22, false); }, true},
        {"circle", [](Surface& s) { s.circle(25, 25, 7); }, true},
        {"real circle", [](Surface& s) { s.circleF(20.5L, 21, 24.5L, 27); }, true},
        {"plot", [](Surface& s) { s.plot(13, 37); }, true},
        {"clipped circle", [](Surface& s) { s.setClip(QRect(0, 0, 24, 50)), s.circle(25, 25, 9); },
         false},
    };
    for (double ratio : {1.0, 2.0, 1.5}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << " at " << ratio);
            Surface s(50, 50, ratio);
            s.setPenColour(0);
            std::vector<QRect> reports;
            s.setChangedCallback([&](const QRect& r) { reports.push_back(r); });
            const QImage before = s.image().copy();
            c.draw(s);
            const QRect changed = changedLogicalPixels(before, s.image(), ratio);
            QRect reported;
            for (const QRect& r : reports)
                reported |= r;
            EXPECT_TRUE(reported.contains(changed) || changed.isEmpty())
                << "reported " << reported.x() << "," << reported.y() << " " << reported.width()
                << "x" << reported.height();
            // At a ratio that is not whole, a device pixel may lie across two logical pixels:
            // one more is reported on each side.
            if (c.exact && !changed.isEmpty()) {
                EXPECT_EQ(reported,
                          ratio == 1.5
                              ? changed.adjusted(-1, -1, 1, 1).intersected(QRect(0, 0, 50, 50))
                              : changed);
            }
            if (changed.isEmpty()) {
                EXPECT_TRUE(reported.isEmpty());
            }
        }
    }
}

// The drawing control repaints only what a drawing call changed.
TEST(SurfaceChanges, TheControlRepaintsOnlyTheChangedPixels) {
    ShownControl shown;
    ASSERT_TRUE(shown.firstShown());
    platform::SurfaceControl& area = shown.area;
    Surface& s = area.surface();
    QRect& painted = shown.painted;
    painted = QRect();
    s.setPenColour(0);
    s.moveTo(100, 50);
    s.lineTo(120, 60);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !painted.isNull(); }, 5000));
    EXPECT_TRUE(painted.contains(QRect(100, 50, 20, 11)));
    EXPECT_LE(painted.width() * painted.height(), 40 * 30) << "the whole control was repainted";
}

// A picture of many drawing calls asks for one repaint, of the union of what they changed,
// when the event loop runs again; the next picture (a step of a scroll action) asks for its own
// and shows at once.
TEST(SurfaceChanges, TheControlAsksOnceForTheRepaintOfAWholePicture) {
    ShownControl shown;
    ASSERT_TRUE(shown.firstShown());
    platform::SurfaceControl& area = shown.area;
    Surface& s = area.surface();
    QRect& painted = shown.painted;
    const int before = area.repaintsAsked();
    painted = QRect();
    s.setPenColour(0);
    for (int i = 0; i < 500; ++i) {
        s.moveTo(20 + i % 50, 30);
        s.lineTo(20 + i % 50, 40 + i % 100);
    }
    s.moveTo(200, 150);
    s.lineTo(210, 160);
    EXPECT_EQ(area.repaintsAsked(), before); // nothing asked while the picture is drawn
    ASSERT_TRUE(QTest::qWaitFor([&] { return !painted.isNull(); }, 5000));
    EXPECT_EQ(area.repaintsAsked(), before + 1);
    EXPECT_TRUE(painted.contains(QRect(20, 30, 50, 110)));
    EXPECT_TRUE(painted.contains(QRect(200, 150, 10, 10)));

    painted = QRect();
    s.moveTo(100, 20);
    s.lineTo(130, 25);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !painted.isNull(); }, 5000));
    EXPECT_EQ(area.repaintsAsked(), before + 2);
    EXPECT_TRUE(painted.contains(QRect(100, 20, 30, 6)));
    EXPECT_FALSE(painted.contains(QRect(20, 30, 50, 110))) << "the last picture was repainted";
}
