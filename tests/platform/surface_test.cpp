#include "common/fixture.h"
#include "platform/surface.h"

using platform::RasterMode;
using platform::Surface;

namespace {
int countNonWhite(const Surface& s) {
    int n = 0;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if ((s.image().pixel(x, y) & 0xffffff) != 0xffffff) ++n;
    return n;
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

TEST(Surface, XorDrawnTwiceRestoresTheImage) {
    Surface s(60, 60);
    s.setPenColour(0x00ff00ff); // magenta
    s.moveTo(0, 0);
    s.lineTo(59, 30);
    const QImage before = s.image().copy();
    s.setRasterMode(RasterMode::Xor);
    s.setPenColour(0x00ffff00);
    // A polyline, a circle and a rectangle, each drawn twice.
    for (int pass = 0; pass < 2; ++pass) {
        s.moveTo(5, 5);
        s.lineTo(50, 17);
        s.lineTo(12, 44);
        s.lineTo(5, 5);
        s.ellipse(10, 10, 41, 41);
        s.rectangle(3, 3, 20, 30, false);
    }
    EXPECT_EQ(s.image(), before);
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
