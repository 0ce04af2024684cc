#include "app/placement.h"

#include "platform/dialog.h"
#include "state/state.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int kGap = 8;

// The area of `r` that the rectangles `others` cover, each counted on its own.
long long coveredArea(const QRect& r, const std::vector<QRect>& others) {
    long long area = 0;
    for (const QRect& o : others) {
        const QRect common = r.intersected(o);
        if (!common.isEmpty()) area += static_cast<long long>(common.width()) * common.height();
    }
    return area;
}

// The places to try in the column of `top` (a frame level with the main window): `top`, then
// under each of `others` that stands in the column further down, from the top; each moved up
// where it would leave the room.
void addColumn(std::vector<QRect>& candidates, const QRect& room, const QRect& top,
               const std::vector<QRect>& others) {
    std::vector<int> tops{top.top()};
    for (const QRect& o : others) {
        const int under = o.bottom() + 1 + kGap;
        if (o.left() <= top.right() && o.right() >= top.left() && under > top.top())
            tops.push_back(under);
    }
    std::sort(tops.begin(), tops.end());
    const int lowest = std::max(room.top(), room.bottom() + 1 - top.height());
    for (int y : tops)
        candidates.emplace_back(top.left(), std::clamp(y, room.top(), lowest), top.width(),
                                top.height());
}

// The place for a window first meant for `first` (beside the main window `main`, `size` its
// own frame size) that covers none of `others`: down the side of `first`, then down the other
// side, narrowed there to its room as long as it keeps `minimum` width; where every such place
// covers some of them, the one that covers least.
QRect clearOfOthers(const QRect& room, const QRect& main, const QRect& first, QSize size,
                    int minimum, const std::vector<QRect>& others) {
    std::vector<QRect> candidates;
    addColumn(candidates, room, first, others);
    const bool onRight = first.left() == main.right() + 1 + kGap;
    const bool onLeft = first.right() + 1 + kGap == main.left();
    const int otherRoom =
        onRight ? main.left() - room.left() - kGap : room.right() - main.right() - kGap;
    const int w = std::min(size.width(), otherRoom);
    if ((onRight || onLeft) && w >= std::min(minimum, size.width())) {
        const int x = onRight ? main.left() - kGap - w : main.right() + 1 + kGap;
        addColumn(candidates, room, QRect(x, first.top(), w, first.height()), others);
    }
    const QRect* best = &candidates.front();
    long long least = coveredArea(*best, others);
    for (const QRect& c : candidates) {
        const long long covered = coveredArea(c, others);
        if (covered == 0) return c;
        if (covered < least) {
            least = covered;
            best = &c;
        }
    }
    return *best;
}

// The frames of the program's visible windows other than `window` and the main window's.
std::vector<QRect> otherWindows(const QWidget& window, const QWidget& main) {
    std::vector<QRect> others;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        if (w == &window || w == main.window() || !w->isVisible() || type == Qt::Popup ||
            type == Qt::ToolTip || type == Qt::SplashScreen)
            continue;
        others.push_back(w->frameGeometry());
    }
    return others;
}

} // namespace

QRect placeBeside(const QRect& room, const QRect& main, QSize size, int minimum,
                  const std::vector<QRect>& others) {
    const int rightRoom = room.right() - main.right() - kGap;
    const int leftRoom = main.left() - room.left() - kGap;
    int w = size.width();
    const int h = std::min(size.height(), std::max(1, room.height()));
    int x;
    if (rightRoom >= w) {
        x = main.right() + 1 + kGap;
    } else if (leftRoom >= w) {
        x = main.left() - kGap - w;
    } else if (std::max(rightRoom, leftRoom) >= std::min(minimum, w)) {
        // Narrower, on the wider side: beside the controls rather than over them.
        w = std::max(rightRoom, leftRoom);
        x = rightRoom >= leftRoom ? main.right() + 1 + kGap : main.left() - kGap - w;
    } else {
        // At the screen's left edge, as narrow as the window may be: over the drawing area,
        // which fills the left of the main window, and as little as it can over the controls,
        // which stand at its right.
        w = std::min(w, std::max(minimum, 1));
        x = room.left();
    }
    x = std::clamp(x, room.left(), std::max(room.left(), room.right() + 1 - w));
    const int y = std::clamp(main.top(), room.top(), std::max(room.top(), room.bottom() + 1 - h));
    const QRect first(x, y, w, h);
    if (others.empty()) return first;
    return clearOfOthers(room, main, first, size, minimum, others);
}

void placeBesideMain(QWidget& window) {
    QWidget* main = AppState.mainDialog;
    if (!main) return;
    QScreen* screen = main->screen() ? main->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    // The window's frame is larger than its contents by the decorations, known only once it
    // has been shown under a window manager; before that the main window's margin is the guess.
    const QWidget& framed = window.frameGeometry() != window.geometry() ? window : *main->window();
    const int extraW = std::max(0, framed.frameGeometry().width() - framed.width());
    const int extraH = std::max(0, framed.frameGeometry().height() - framed.height());
    // A window is never smaller than its layout lets it be, also before it is first shown.
    const QSize inner = window.size().expandedTo(window.minimumSizeHint());
    const QSize size(inner.width() + extraW, inner.height() + extraH);
    const bool fixed = window.minimumWidth() == window.maximumWidth();
    // A layout may not let the window be narrower than its own minimum, set or not.
    const int narrowest = std::max(window.minimumWidth(), window.minimumSizeHint().width());
    const int minimum = fixed ? size.width() : std::max(240, narrowest) + extraW;
    const QRect r = placeBeside(screen->availableGeometry(), main->frameGeometry(), size, minimum,
                                otherWindows(window, *main));
    if (r.size() != size || inner != window.size())
        window.resize(r.width() - extraW, r.height() - extraH);
    window.move(r.topLeft());
}

void showBesideMain(QWidget& window, bool justMade) {
    if (justMade) placeBesideMain(window);
    window.show();
    if (justMade) placeBesideMain(window);
    window.raise();
    window.activateWindow();
}
