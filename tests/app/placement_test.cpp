// Where the windows beside the main one open: beside it, never over it, narrowed when the
// screen has not the room for their width on either side.
#include "app/placement.h"

#include <gtest/gtest.h>

#include <algorithm>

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
