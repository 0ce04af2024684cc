#include "common/fixture.h"

#include "plane_samples.h"
#include "view/drawing.h"
#include "view/picker.h"

#include <QBitmap>
#include <QCursor>
#include <QImage>
#include <cmath>
#include <cstdlib>

using Input = StartPointPicker::Input;
using Step = StartPointPicker::Step;

namespace {

// Grey drawn in XOR on white.
constexpr unsigned kFrameGrey = 0x373737;
constexpr unsigned kWhite = 0xffffff;
// Magenta drawn in XOR on white.
constexpr unsigned kBandGreen = 0x00ff00;

// A drawing area of 400 x 300: the pick starts with the origin at (200, 150) and a unit of
// 300 / 8 = 37 pixels. The clock is a plain number of milliseconds.
class PickerTest : public TrazolaTest {
  protected:
    void SetUp() override {
        TrazolaTest::SetUp();
        makeSurfaces(400, 300);
    }

    void send(Input kind, int x, int y) { picker.receive(kind, {x, y}, now); }
    void wait(int ms) {
        now += ms;
        picker.advance(now);
    }
    // Sends a message and lets every wait it starts run out.
    void sendAndSettle(Input kind, int x, int y) {
        send(kind, x, y);
        wait(1000);
    }

    // Starts the pick, ends the settling and drags the border to the unit `u` along the
    // positive x axis; the direction step is then waiting for a press.
    void setUnit(int u) {
        picker.start(now);
        sendAndSettle(Input::Move, 10, 10);
        const ScreenPoint c = AppState.pickerCentre;
        const int u0 = static_cast<int>(AppState.pickerUnit);
        sendAndSettle(Input::LeftPress, c.x + u0, c.y);
        sendAndSettle(Input::Move, c.x + u, c.y);
        sendAndSettle(Input::LeftRelease, c.x + u, c.y);
        ASSERT_EQ(picker.step(), Step::Animating);
        ASSERT_EQ(AppState.pickerUnit, u);
    }

    // The pick has ended with this start point and direction.
    void expectResult(float x, float y, float dx, float dy) {
        ASSERT_TRUE(picker.done());
        EXPECT_FLOAT_EQ(AppState.startPoint.x, x);
        EXPECT_FLOAT_EQ(AppState.startPoint.y, y);
        EXPECT_FLOAT_EQ(AppState.startDirection.x, dx);
        EXPECT_FLOAT_EQ(AppState.startDirection.y, dy);
    }

    // The area as clearDrawArea leaves it.
    QImage clearedArea() {
        clearDrawArea();
        return drawSurface->image().copy();
    }
    unsigned pixel(int x, int y) const { return rgbAt(*drawSurface, x, y); }

    StartPointPicker picker;
    std::int64_t now = 1000;
};

TEST_F(PickerTest, StartsWithTheFrameAndItsAxesAtTheMiddle) {
    picker.start(now);
    EXPECT_EQ(AppState.pickerCentre, (ScreenPoint{200, 150}));
    EXPECT_EQ(AppState.pickerUnit, 37);
    EXPECT_EQ(picker.step(), Step::Settling);
    // The square's sides and corners, and the axes across the whole area.
    EXPECT_EQ(pixel(163, 113), kFrameGrey);
    EXPECT_EQ(pixel(237, 187), kFrameGrey);
    EXPECT_EQ(pixel(180, 113), kFrameGrey);
    EXPECT_EQ(pixel(237, 130), kFrameGrey);
    // (The outermost lines of the cleared area are outlined with the pen in force, black.)
    EXPECT_EQ(pixel(2, 150), kFrameGrey);
    EXPECT_EQ(pixel(397, 150), kFrameGrey);
    EXPECT_EQ(pixel(200, 2), kFrameGrey);
    EXPECT_EQ(pixel(200, 297), kFrameGrey);
    EXPECT_EQ(pixel(180, 120), kWhite);
    EXPECT_EQ(AppState.rasterMode, 0);
}

TEST_F(PickerTest, InitialUnitIsAnEighthOfTheSmallerSide) {
    struct Case {
        int w, h, unit;
        ScreenPoint centre;
    };
    const Case cases[] = {
        {400, 300, 37, {200, 150}}, {300, 400, 37, {150, 200}}, {504, 591, 63, {252, 295}}};
    for (const Case& c : cases) {
        makeSurfaces(c.w, c.h);
        StartPointPicker p;
        p.start(0);
        EXPECT_EQ(AppState.pickerUnit, c.unit) << c.w << "x" << c.h;
        EXPECT_EQ(AppState.pickerCentre, c.centre) << c.w << "x" << c.h;
    }
}

TEST_F(PickerTest, FrameDrawnAndErasedLeavesTheAreaAsCleared) {
    const QImage cleared = clearedArea();
    picker.start(now);
    EXPECT_NE(drawSurface->image(), cleared);
    drawPickerFrame(true, true);
    EXPECT_EQ(drawSurface->image(), cleared);
    drawPickerFrame(false, false);
    drawPickerFrame(false, true);
    EXPECT_EQ(drawSurface->image(), cleared);
}

TEST_F(PickerTest, SettlingBlinksForPressesAndEndsAtAnyOtherMessage) {
    picker.start(now);
    const QImage framed = drawSurface->image().copy();
    // The X mark 4 pixels beyond the top-left corner (163, 113) of the square.
    const int mx = 163 - 4, my = 113 - 4;
    send(Input::LeftPress, 50, 50);
    wait(199);
    EXPECT_FALSE(picker.marksShown());
    EXPECT_EQ(drawSurface->image(), framed);
    wait(1);
    EXPECT_TRUE(picker.marksShown());
    EXPECT_EQ(pixel(mx - 2, my - 2), kFrameGrey);
    EXPECT_EQ(pixel(mx + 1, my - 1), kFrameGrey);
    EXPECT_EQ(pixel(237 + 4 + 1, 187 + 4 + 1), kFrameGrey);
    wait(199);
    EXPECT_TRUE(picker.marksShown());
    wait(1);
    EXPECT_FALSE(picker.marksShown());
    EXPECT_EQ(drawSurface->image(), framed);
    EXPECT_EQ(picker.step(), Step::Settling);
    // A move ends the settling and nothing blinks for it.
    send(Input::Move, 60, 60);
    EXPECT_EQ(picker.step(), Step::Scale);
    EXPECT_EQ(picker.wakeTime(), -1);
}

// While the scale drag is awaited the corners blink on a timer with no message at all: the
// marks show 400 ms after the pick starts and after every 600 ms, for 200 ms each time, and a
// blink leaves the picture as it was. Once the border is taken the timer stops.
TEST_F(PickerTest, TheCornersBlinkOnATimerWhileTheScaleDragIsAwaited) {
    picker.start(now);
    const QImage framed = drawSurface->image().copy();
    for (const Step awaited : {Step::Settling, Step::Scale}) {
        SCOPED_TRACE(static_cast<int>(awaited));
        if (awaited == Step::Scale) send(Input::Move, 10, 10);
        ASSERT_EQ(picker.step(), awaited);
        const std::int64_t t0 = picker.blinkTime();
        ASSERT_GE(t0, now);
        for (int cycle = 0; cycle < 3; ++cycle) {
            const std::int64_t shown = t0 + 600 * cycle + 200;
            wait(static_cast<int>(shown - 1 - now));
            EXPECT_FALSE(picker.marksShown()) << cycle;
            EXPECT_EQ(drawSurface->image(), framed);
            wait(1);
            EXPECT_TRUE(picker.marksShown()) << cycle;
            EXPECT_NE(drawSurface->image(), framed);
            wait(200);
            EXPECT_FALSE(picker.marksShown()) << cycle;
            EXPECT_EQ(drawSurface->image(), framed);
        }
        // A long stillness costs no more than the blink it ends in, which leaves no mark.
        wait(1000000);
        while (picker.wakeTime() >= 0)
            wait(static_cast<int>(picker.wakeTime() - now));
        EXPECT_EQ(drawSurface->image(), framed);
    }
    // The border taken: no timer runs from then on, to the end of the pick.
    wait(static_cast<int>(picker.blinkTime() - now - 1));
    send(Input::LeftPress, 237, 150);
    ASSERT_EQ(picker.step(), Step::Following);
    EXPECT_EQ(picker.blinkTime(), -1);
    sendAndSettle(Input::LeftRelease, 237, 150);
    EXPECT_EQ(picker.step(), Step::Animating);
    EXPECT_EQ(picker.blinkTime(), -1);
    EXPECT_FALSE(picker.marksShown());
}

// The title of each stage.
TEST(PickerTitle, SaysWhatToDoAtEachStage) {
    using Step = StartPointPicker::Step;
    const std::string scale = "TRAZOLA — arrastre el borde del cuadrado para fijar la escala";
    const std::string direction =
        "TRAZOLA — pulse y arrastre desde el punto inicial en la dirección de la curva";
    EXPECT_EQ(pickerTitle(Step::Settling), scale);
    EXPECT_EQ(pickerTitle(Step::Scale), scale);
    EXPECT_EQ(pickerTitle(Step::Following), scale);
    EXPECT_EQ(pickerTitle(Step::Animating), direction);
    EXPECT_EQ(pickerTitle(Step::Dragging), direction);
    EXPECT_EQ(std::string(pickerTitle(Step::Done)), "TRAZOLA");
}

TEST_F(PickerTest, PressGrabsTheBorderOnlyWithinThreePixels) {
    // Offsets from the border in the max-norm, outside (+) and inside (-), along an axis and
    // at a corner.
    struct Case {
        int dx, dy;
        bool grabs;
    };
    const Case cases[] = {{37 + 3, 0, true},     {37 + 4, 0, false},   {37 - 3, 0, true},
                          {37 - 4, 0, false},    {0, -(37 + 3), true}, {0, -(37 + 4), false},
                          {-40, 40, true},       {-41, 20, false},     {37, 37, true},
                          {37 + 3, 37 + 3, true}};
    for (const Case& c : cases) {
        resetAppState();
        makeSurfaces(400, 300);
        StartPointPicker p;
        p.start(0);
        p.receive(Input::Move, {0, 0}, 0);
        p.receive(Input::LeftPress, {200 + c.dx, 150 + c.dy}, 0);
        EXPECT_EQ(p.step(), c.grabs ? Step::Following : Step::Scale) << c.dx << "," << c.dy;
        if (c.grabs) {
            EXPECT_EQ(AppState.pickerUnit, std::max(std::abs(c.dx), std::abs(c.dy)));
        } else {
            // The corners keep blinking for the messages that follow.
            p.receive(Input::LeftRelease, {200 + c.dx, 150 + c.dy}, 0);
            p.advance(200);
            EXPECT_TRUE(p.marksShown());
            EXPECT_EQ(AppState.pickerUnit, 37);
        }
    }
}

TEST_F(PickerTest, MessagesHeldUpByABlinkAreHandledAfterIt) {
    picker.start(now);
    send(Input::Move, 0, 0);
    send(Input::Move, 1, 1); // blinks
    send(Input::LeftPress, 237, 150);
    EXPECT_EQ(picker.step(), Step::Scale);
    wait(400);
    EXPECT_EQ(picker.step(), Step::Following);
}

TEST_F(PickerTest, BorderFollowsThePointerInsideTheArea) {
    const QImage cleared = clearedArea();
    picker.start(now);
    sendAndSettle(Input::Move, 0, 0);
    sendAndSettle(Input::LeftPress, 237, 150);
    send(Input::Move, 260, 160);
    EXPECT_EQ(AppState.pickerUnit, 37); // not before the 2 ms pause
    wait(2);
    EXPECT_EQ(AppState.pickerUnit, 60);
    EXPECT_EQ(pixel(260, 140), kFrameGrey);
    EXPECT_EQ(pixel(237, 140), kWhite);
    sendAndSettle(Input::Move, 190, 100); // r = max(10, 50)
    EXPECT_EQ(AppState.pickerUnit, 50);
    EXPECT_EQ(AppState.pickerCentre, (ScreenPoint{200, 150}));
    sendAndSettle(Input::LeftRelease, 190, 100);
    EXPECT_EQ(picker.step(), Step::Animating);
    // Every erase matched its draw.
    drawPickerFrame(true, true);
    EXPECT_EQ(drawSurface->image(), cleared);
}

TEST_F(PickerTest, PointerLeftOfTheAreaMovesTheOriginByTheOvershoot) {
    const QImage cleared = clearedArea();
    picker.start(now);
    sendAndSettle(Input::Move, 0, 0);
    sendAndSettle(Input::LeftPress, 237, 150);
    // The pointer 10 pixels left of the area: every message whose distance differs from the
    // unit moves the origin a further 10 pixels right, with the axes.
    int cx = 200;
    for (int i = 0; i < 4; ++i) {
        sendAndSettle(Input::Move, -10, 150);
        EXPECT_EQ(AppState.pickerUnit, cx + 10) << i;
        cx += 10;
        EXPECT_EQ(AppState.pickerCentre, (ScreenPoint{cx, 150})) << i;
        EXPECT_EQ(pixel(cx, 5), kFrameGrey) << i;
        EXPECT_EQ(pixel(cx - 10, 5), kWhite) << i;
    }
    // Below the area the origin moves up by the overshoot; back inside it stays.
    sendAndSettle(Input::Move, cx, 300 + 7);
    EXPECT_EQ(AppState.pickerCentre, (ScreenPoint{cx, 150 - 7}));
    sendAndSettle(Input::Move, cx + 20, 140);
    EXPECT_EQ(AppState.pickerCentre, (ScreenPoint{cx, 143}));
    EXPECT_EQ(AppState.pickerUnit, 20);
    sendAndSettle(Input::LeftRelease, cx + 20, 140);
    drawPickerFrame(true, true);
    EXPECT_EQ(drawSurface->image(), cleared);
}

TEST_F(PickerTest, BorderDraggedOntoTheOriginKeepsAOnePixelSquare) {
    picker.start(now);
    sendAndSettle(Input::Move, 0, 0);
    sendAndSettle(Input::LeftPress, 237, 150);
    sendAndSettle(Input::Move, 200, 150);
    EXPECT_EQ(AppState.pickerUnit, 1);
    sendAndSettle(Input::LeftRelease, 200, 150);
    sendAndSettle(Input::LeftPress, 201, 150);
    sendAndSettle(Input::LeftRelease, 203, 149);
    expectResult(1, 0, 2, 1);
}

TEST_F(PickerTest, PressAndReleaseGiveTheStartPointAndDirectionInWorldUnits) {
    setUnit(50);
    ASSERT_EQ(AppState.pickerCentre, (ScreenPoint{200, 150}));
    send(Input::LeftPress, 250, 100);
    EXPECT_EQ(picker.step(), Step::Dragging);
    EXPECT_EQ(picker.cursor(), StartPointPicker::kNoCursor);
    send(Input::LeftRelease, 260, 100);
    expectResult(1, 1, 0.2f, 0);
    EXPECT_EQ(AppState.pickerStart, (ScreenPoint{250, 100}));
    // World y grows upward: a drag down and left from below the origin.
    setUnit(40);
    send(Input::LeftPress, 180, 170);
    send(Input::LeftRelease, 160, 190);
    expectResult(-0.5f, -0.5f, -0.5f, -0.5f);
}

TEST_F(PickerTest, RubberBandFollowsThePointerAndLeavesNothing) {
    setUnit(50);
    const QImage before = drawSurface->image().copy();
    send(Input::LeftPress, 100, 100);
    EXPECT_EQ(drawSurface->image(), before); // a band of no length
    send(Input::Move, 140, 100);
    EXPECT_EQ(pixel(120, 100), kBandGreen);
    send(Input::Move, 100, 160);
    EXPECT_EQ(pixel(120, 100), kWhite);
    EXPECT_EQ(pixel(100, 130), kBandGreen);
    send(Input::Move, 100, 160); // the same point: nothing changes
    EXPECT_EQ(pixel(100, 130), kBandGreen);
    send(Input::LeftRelease, 100, 160);
    ASSERT_TRUE(picker.done());
    EXPECT_EQ(drawSurface->image(), before);
    EXPECT_EQ(AppState.rasterMode, 0);
    EXPECT_FLOAT_EQ(AppState.startDirection.y, -1.2f);
}

TEST_F(PickerTest, ClickWithoutMovementStartsTheDirectionStepAgain) {
    setUnit(50);
    const QImage before = drawSurface->image().copy();
    send(Input::LeftPress, 230, 130);
    send(Input::Move, 240, 130);
    send(Input::Move, 230, 130); // back where it began
    send(Input::LeftRelease, 230, 130);
    EXPECT_FALSE(picker.done());
    EXPECT_EQ(picker.step(), Step::Animating);
    EXPECT_EQ(picker.cursor(), 1);
    EXPECT_EQ(drawSurface->image(), before);
    sendAndSettle(Input::Move, 20, 20);
    EXPECT_EQ(picker.cursor(), 2);
    send(Input::LeftPress, 200, 150);
    send(Input::LeftRelease, 200, 100);
    expectResult(0, 0, 0, 1);
}

TEST_F(PickerTest, PointerSweepsThroughTheSevenShapesEveryHundredMilliseconds) {
    setUnit(50);
    EXPECT_EQ(picker.cursor(), 1);
    std::vector<int> seen;
    for (int i = 0; i < 8; ++i) {
        send(Input::Move, 10 + i, 10);
        wait(99);
        EXPECT_EQ(picker.cursor(), i % 7 + 1) << i; // not before the 100 ms
        wait(1);
        seen.push_back(picker.cursor());
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 5, 6, 7, 1, 2}));
    // Moves that arrive during a wait are merged: one more step for the lot.
    send(Input::Move, 30, 30);
    send(Input::Move, 31, 30);
    send(Input::Move, 32, 30);
    send(Input::Move, 33, 30);
    wait(1000);
    EXPECT_EQ(picker.cursor(), 4);
    // The press held up behind a wait still starts the drag.
    send(Input::Move, 40, 40);
    send(Input::LeftPress, 150, 150);
    EXPECT_EQ(picker.step(), Step::Animating);
    wait(100);
    EXPECT_EQ(picker.step(), Step::Dragging);
    EXPECT_EQ(AppState.pickerStart, (ScreenPoint{150, 150}));
}

TEST_F(PickerTest, FinishedPickLeavesTheFrameAndIgnoresMoreInput) {
    setUnit(50);
    const QImage framed = drawSurface->image().copy();
    send(Input::LeftPress, 250, 100);
    send(Input::LeftRelease, 260, 100);
    ASSERT_TRUE(picker.done());
    EXPECT_EQ(drawSurface->image(), framed);
    send(Input::LeftPress, 10, 10);
    send(Input::LeftRelease, 90, 10);
    EXPECT_FLOAT_EQ(AppState.startPoint.x, 1);
    EXPECT_EQ(picker.wakeTime(), -1);
}

// The seven pointer shapes: 32 x 32, black only on a line one pixel wide from (9, 9) to its
// edge point, one pixel for every step along the longer axis and within half a pixel of the
// true line, both ends included.
TEST(PickerCursors, EachIsTheLineFromTheCentreToItsEdgePoint) {
    const ScreenPoint ends[7] = {{9, 0}, {6, 0}, {3, 0}, {0, 0}, {0, 3}, {0, 6}, {0, 9}};
    for (int n = 1; n <= 7; ++n) {
        const QImage img = pickerCursorImage(n);
        ASSERT_EQ(img.size(), QSize(32, 32)) << n;
        const ScreenPoint e = ends[n - 1];
        const int dx = 9 - e.x, dy = 9 - e.y;
        const bool xMajor = dx >= dy;
        int count = 0;
        int majorSeen[10] = {};
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                if ((img.pixel(x, y) & 0xffffff) != 0) {
                    EXPECT_EQ(img.pixel(x, y) & 0xffffff, 0xffffffu) << n;
                    continue;
                }
                ++count;
                ASSERT_LE(x, 9) << n;
                ASSERT_LE(y, 9) << n;
                const int major = xMajor ? 9 - x : 9 - y;
                const int minor = xMajor ? 9 - y : 9 - x;
                const double ideal = major * static_cast<double>(xMajor ? dy : dx) / 9;
                EXPECT_LE(std::abs(minor - ideal), 0.5) << n << " at " << x << "," << y;
                ++majorSeen[major];
            }
        EXPECT_EQ(count, 10) << n;
        for (int m = 0; m < 10; ++m)
            EXPECT_EQ(majorSeen[m], 1) << n << " step " << m;
        EXPECT_EQ(img.pixel(9, 9) & 0xffffff, 0u) << n;
        EXPECT_EQ(img.pixel(e.x, e.y) & 0xffffff, 0u) << n;
    }
    EXPECT_TRUE(pickerCursorImage(0).isNull());
    EXPECT_TRUE(pickerCursorImage(8).isNull());
}

// On a screen scaled by 2 (or 1.5, rounded to 2) every pixel of the shape covers 2 x 2 device
// pixels.
TEST(PickerCursors, ShapeIsOpaqueOnlyOnTheLineWithTheHotSpotTopLeft) {
    for (double ratio : {1.0, 1.5, 2.0}) {
        const int k = ratio > 1 ? 2 : 1;
        for (int n = 1; n <= 7; ++n) {
            const QCursor c = pickerCursor(n, ratio);
            EXPECT_EQ(c.hotSpot(), QPoint(0, 0)) << n;
            const QImage mask = c.mask().toImage().convertToFormat(QImage::Format_RGB32);
            const QImage bits = c.bitmap().toImage().convertToFormat(QImage::Format_RGB32);
            const QImage shape = pickerCursorImage(n).convertToFormat(QImage::Format_RGB32);
            ASSERT_EQ(mask.size(), QSize(32 * k, 32 * k));
            for (int y = 0; y < 32 * k; ++y)
                for (int x = 0; x < 32 * k; ++x) {
                    EXPECT_EQ(mask.pixel(x, y), shape.pixel(x / k, y / k))
                        << n << " at " << x << "," << y;
                    EXPECT_EQ(bits.pixel(x, y), mask.pixel(x, y)) << n; // black where opaque
                }
        }
    }
}

} // namespace
