// Where the windows beside the main one open: beside it, never over it, narrowed when the
// screen has not the room for their width on either side.
#include "app/placement.h"
#include "common/fixture.h"
#include "platform/dialog.h"
#include "state/state.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct Case {
    const char* what;
    QRect room, main;
    QSize size;
    int minimum;
    QRect expected;
};

} // namespace

TEST(Placement, BesideTheMainWindowNeverOverIt) {
    const QRect screen(0, 0, 1920, 1080);
    const Case cases[] = {
        {"room on the right", screen, QRect(100, 50, 700, 640), QSize(560, 620), 240,
         QRect(808, 50, 560, 620)},
        {"room on the left only", screen, QRect(1200, 50, 700, 640), QSize(560, 620), 240,
         QRect(632, 50, 560, 620)},
        // At scale 2 a 1920-pixel screen is 960 logical pixels: 250 free on the left, 10 on the
        // right, and the help's 560 fit on neither side.
        {"narrowed on the wider side", QRect(0, 0, 960, 540), QRect(250, 0, 700, 540),
         QSize(560, 620), 240, QRect(0, 0, 242, 540)},
        {"a window that cannot shrink", QRect(0, 0, 960, 540), QRect(250, 0, 700, 540),
         QSize(400, 300), 400, QRect(0, 0, 400, 300)},
        // A layout that needs 394 pixels: at the edge, no wider than that.
        {"at the edge, as narrow as it may be", QRect(0, 0, 960, 540), QRect(250, 0, 700, 540),
         QSize(560, 620), 394, QRect(0, 0, 394, 540)},
        // More room on the right, but for neither side enough: at the left edge all the same,
        // over the drawing area, not over the controls at the main window's right.
        {"at the left edge, over the drawing area", QRect(0, 0, 1280, 800), QRect(233, 0, 795, 614),
         QSize(560, 620), 420, QRect(0, 0, 420, 620)},
        {"kept level and on the screen", screen, QRect(100, 900, 700, 640), QSize(560, 620), 240,
         QRect(808, 460, 560, 620)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect got = placeBeside(c.room, c.main, c.size, c.minimum);
        EXPECT_EQ(got, c.expected);
        EXPECT_TRUE(c.room.contains(got));
        // Only a screen too small on both sides for the narrowest the window may be lets it
        // reach the main window.
        const int side =
            std::max(c.main.left() - c.room.left(), c.room.right() - c.main.right()) - 8;
        if (std::min(c.minimum, c.size.width()) <= side) {
            EXPECT_FALSE(got.intersects(c.main));
        }
    }
}

// The program's other windows: the new one goes under those on its side, then to the other
// side, and where every place covers one, to the place that covers least; never over the main
// window.
TEST(Placement, ClearOfTheOtherWindows) {
    const QRect screen(0, 0, 1920, 1080);
    const QRect main(100, 50, 700, 640);
    struct OthersCase {
        const char* what;
        QRect room, main;
        QSize size;
        std::vector<QRect> others;
        QRect expected;
    };
    const OthersCase cases[] = {
        {"under the one on the right",
         screen,
         main,
         QSize(560, 300),
         {QRect(808, 50, 560, 300)},
         QRect(808, 358, 560, 300)},
        {"under the two on the right",
         screen,
         main,
         QSize(560, 300),
         {QRect(808, 358, 560, 300), QRect(808, 50, 560, 300)},
         QRect(808, 666, 560, 300)},
        {"a window elsewhere changes nothing",
         screen,
         main,
         QSize(560, 620),
         {QRect(1500, 0, 300, 40)},
         QRect(808, 50, 560, 620)},
        {"the left side when the right one is full",
         screen,
         QRect(700, 50, 500, 640),
         QSize(400, 600),
         {QRect(1208, 50, 400, 600)},
         QRect(292, 50, 400, 600)},
        // 392 pixels on each side, both narrower than the window.
        {"narrowed on the other side",
         QRect(0, 0, 1600, 1000),
         QRect(400, 100, 800, 600),
         QSize(403, 580),
         {QRect(1208, 100, 392, 900)},
         QRect(0, 100, 392, 580)},
        // 1600 x 1000 with the main window in the middle: 392 pixels on each side, a window
        // on each already; the left one covers less of the new one.
        {"the place that covers least",
         QRect(0, 0, 1600, 1000),
         QRect(400, 100, 800, 600),
         QSize(380, 900),
         {QRect(1208, 100, 380, 900), QRect(20, 0, 380, 500)},
         QRect(12, 100, 380, 900)},
    };
    for (const OthersCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect got = placeBeside(c.room, c.main, c.size, 240, c.others);
        EXPECT_EQ(got, c.expected);
        EXPECT_TRUE(c.room.contains(got));
        EXPECT_FALSE(got.intersects(c.main));
    }
}

// Three windows opened one after the other beside a small main window on the offscreen screen:
// each keeps clear of the main window and of those already open, down its right side.
class PlacementWindows : public TrazolaTest {};

TEST_F(PlacementWindows, EachKeepsClearOfThoseOpen) {
    platform::Dialog small(platform::dialogTemplate("Reescala"), nullptr);
    AppState.mainDialog = &small;
    small.move(0, 0);
    small.show();
    const QRect room = small.screen()->availableGeometry();
    const QRect mainFrame = small.frameGeometry();
    ASSERT_GE(room.right() - mainFrame.right(), 8 + 120) << "no room beside the main window";
    ASSERT_GE(room.height(), 3 * 150 + 2 * 8);
    std::vector<std::unique_ptr<QWidget>> windows;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto w = std::make_unique<QWidget>(&small, Qt::Window);
        w->setFixedSize(120, 150);
        placeBesideMain(*w);
        w->show();
        const QRect frame = w->frameGeometry();
        EXPECT_TRUE(room.contains(frame));
        EXPECT_FALSE(frame.intersects(mainFrame));
        for (const auto& earlier : windows)
            EXPECT_FALSE(frame.intersects(earlier->frameGeometry()));
        EXPECT_EQ(frame.left(), mainFrame.right() + 9);
        const int top =
            windows.empty() ? mainFrame.top() : windows.back()->frameGeometry().bottom() + 9;
        EXPECT_EQ(frame.top(), top);
        windows.push_back(std::move(w));
    }
    windows.clear();
    AppState.mainDialog = nullptr;
}
