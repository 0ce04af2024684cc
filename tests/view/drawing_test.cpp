#include "common/fixture.h"

#include "plane_samples.h"
#include "view/drawing.h"

#include <limits>

using namespace planetest;

namespace {

class DrawingTest : public TrazolaTest {
  protected:
    void SetUp() override {
        TrazolaTest::SetUp();
        makeSurfaces();
    }
};

TEST_F(DrawingTest, ClearDrawAreaPaintsWhiteInCopyModeAndRestoresXor) {
    selectPen(Colour::Black);
    drawSurface->moveTo(0, 100);
    drawSurface->lineTo(504, 100);
    setRasterMode(kXorMark);
    selectPen(Colour::Grey);
    clearDrawArea();
    // The inside is white, outlined with the pen one pixel in from the edge (drawn in copy
    // mode: grey, not its XOR complement); the outermost pixels, under the control's painted
    // frame, are white again too.
    EXPECT_EQ(rgbAt(*drawSurface, 200, 100), kWhite);
    EXPECT_EQ(rgbAt(*drawSurface, 1, 50), kGrey);
    EXPECT_EQ(rgbAt(*drawSurface, 502, 50), kGrey);
    EXPECT_EQ(rgbAt(*drawSurface, 50, 589), kGrey);
    EXPECT_EQ(rgbAt(*drawSurface, 0, 100), kWhite);
    EXPECT_EQ(AppState.rasterMode, kXorMark);
    EXPECT_EQ(drawSurface->rasterMode(), platform::RasterMode::Xor);
    EXPECT_EQ(dialSurface->rasterMode(), platform::RasterMode::Xor);
}

TEST_F(DrawingTest, SelectPenKeepsTheRasterModeOnBothSurfaces) {
    setRasterMode(kXorMark);
    selectPen(Colour::Cyan);
    EXPECT_EQ(AppState.penColour, 0xffff00u); // 0 + 255 * 256 + 255 * 65536
    for (platform::Surface* s : {drawSurface.get(), dialSurface.get()}) {
        EXPECT_EQ(s->rasterMode(), platform::RasterMode::Xor);
        s->moveTo(2, 2);
        s->lineTo(10, 2);
        EXPECT_EQ(rgbAt(*s, 5, 2), kRed); // cyan XOR white
    }
    // A surface whose mode was set behind the record's back follows the record again.
    dialSurface->setRasterMode(platform::RasterMode::Copy);
    selectPen(Colour::Magenta);
    EXPECT_EQ(dialSurface->rasterMode(), platform::RasterMode::Xor);
}

TEST_F(DrawingTest, CircleThroughAPointBecomesItsTangentFromTenThousandPixels) {
    selectPen(Colour::Black);
    const ScreenPoint p{250, 300};
    // Exactly 10000 pixels: the tangent at P, a vertical line through the whole area.
    drawCircleThrough({p.x - 10000, p.y}, p);
    EXPECT_EQ(rgbAt(*drawSurface, 250, 2), kBlack);
    EXPECT_EQ(rgbAt(*drawSurface, 250, 588), kBlack);
    EXPECT_EQ(countPixels(*drawSurface, wholeImage(*drawSurface), kBlack), drawSurface->height());
    // The same along a 3-4-5 diagonal: the line through P perpendicular to CP.
    drawSurface->clearWhite();
    drawCircleThrough({p.x - 6000, p.y - 8000}, p);
    EXPECT_EQ(rgbAt(*drawSurface, p.x - 200, p.y + 150), kBlack);
    EXPECT_EQ(rgbAt(*drawSurface, p.x + 200, p.y - 150), kBlack);
    // Just under: a circle of radius 9999 about the far centre, clipped to the area. It
    // passes through P and curves away from the tangent.
    drawSurface->clearWhite();
    drawCircleThrough({p.x - 9999, p.y}, p);
    EXPECT_EQ(rgbAt(*drawSurface, 250, 300), kBlack);
    EXPECT_EQ(rgbAt(*drawSurface, 250, 2), kWhite);
    const int xAtTop =
        static_cast<int>(std::lround(-9749 + std::sqrt(9999.0 * 9999 - 298.0 * 298)));
    EXPECT_EQ(rgbAt(*drawSurface, xAtTop, 2), kBlack);
}

TEST_F(DrawingTest, ACircleOfRadiusFSpansFPixelsEachSideOfItsCentre) {
    selectPen(Colour::Black);
    drawCircleThrough({100, 100}, {106, 108}); // radius 10
    EXPECT_EQ(rgbAt(*drawSurface, 90, 100), kBlack);
    EXPECT_EQ(rgbAt(*drawSurface, 110, 100), kBlack);
    EXPECT_EQ(rgbAt(*drawSurface, 100, 90), kBlack);
    EXPECT_EQ(rgbAt(*drawSurface, 100, 110), kBlack);
    EXPECT_EQ(rgbAt(*drawSurface, 89, 100), kWhite);
    EXPECT_EQ(rgbAt(*drawSurface, 111, 100), kWhite);
    EXPECT_EQ(rgbAt(*drawSurface, 100, 111), kWhite);
    EXPECT_EQ(rgbAt(*drawSurface, 100, 100), kWhite); // an outline, not a disc
    // Drawn again in XOR mode twice, it leaves the image as it was.
    const QImage before = drawSurface->image().copy();
    setRasterMode(kXorMark);
    selectPen(Colour::Magenta);
    drawCircleThrough({100, 100}, {106, 108});
    EXPECT_NE(drawSurface->image(), before);
    drawCircleThrough({100, 100}, {106, 108});
    EXPECT_EQ(drawSurface->image(), before);
    // So does a circle thousands of pixels wide that crosses the area.
    drawCircleThrough({-2500, 300}, {250, 310});
    EXPECT_GT(countPixels(*drawSurface, wholeImage(*drawSurface), kGreen), 500);
    drawCircleThrough({-2500, 300}, {250, 310});
    EXPECT_EQ(drawSurface->image(), before);
}

TEST_F(DrawingTest, CircleThroughSurvivesPointsAtTheEndsOfTheRange) {
    selectPen(Colour::Black);
    const int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    drawCircleThrough({lo, lo}, {hi, hi});           // squares beyond 64 bits
    drawCircleThrough({hi, hi}, {hi - 5, hi});       // a small circle far off
    drawCircleThrough({hi - 3, 100}, {hi - 3, 103}); // whose box would pass 2^31
    EXPECT_EQ(countPixels(*drawSurface, wholeImage(*drawSurface), kBlack), 0);
    drawCircleThrough({lo, 300}, {250, 300}); // the tangent, far from C
    EXPECT_EQ(rgbAt(*drawSurface, 250, 300), kBlack);
}

} // namespace
