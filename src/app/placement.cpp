#include "app/placement.h"

#include "platform/dialog.h"
#include "state/state.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

QRect placeBeside(const QRect& room, const QRect& main, QSize size, int minimum) {
    constexpr int kGap = 8;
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
        // At the edge with more room, as narrow as the window may be: as little over the
        // controls as it can.
        w = std::min(w, std::max(minimum, 1));
        x = rightRoom >= leftRoom ? room.right() + 1 - w : room.left();
    }
    x = std::clamp(x, room.left(), std::max(room.left(), room.right() + 1 - w));
    const int y = std::clamp(main.top(), room.top(), std::max(room.top(), room.bottom() + 1 - h));
    return {x, y, w, h};
}

void placeBesideMain(QWidget& window) {
    QWidget* main = AppState.mainDialog;
    if (!main) return;
    QScreen* screen = main->screen() ? main->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    // The window's frame is larger than its contents by the decorations, known only once it
    // has been shown under a window manager; before that the margin is a guess.
    const QRect own = window.frameGeometry();
    const int extraW = std::max(0, own.width() - window.width());
    const int extraH = std::max(0, own.height() - window.height());
    // A window is never smaller than its layout lets it be, also before it is first shown.
    const QSize inner = window.size().expandedTo(window.minimumSizeHint());
    const QSize size(inner.width() + extraW, inner.height() + extraH);
    const bool fixed = window.minimumWidth() == window.maximumWidth();
    // A layout may not let the window be narrower than its own minimum, set or not.
    const int narrowest = std::max(window.minimumWidth(), window.minimumSizeHint().width());
    const int minimum = fixed ? size.width() : std::max(240, narrowest) + extraW;
    const QRect r = placeBeside(screen->availableGeometry(), main->frameGeometry(), size, minimum);
    if (r.size() != size || inner != window.size())
        window.resize(r.width() - extraW, r.height() - extraH);
    window.move(r.topLeft());
}
