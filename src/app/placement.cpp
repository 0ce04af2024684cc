#include "app/placement.h"

#include "platform/dialog.h"
#include "state/state.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

void placeBesideMain(QWidget& window) {
    QWidget* main = AppState.mainDialog;
    if (!main) return;
    QScreen* screen = main->screen() ? main->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect room = screen->availableGeometry();
    const QRect frame = main->frameGeometry();
    // The window's frame is larger than its contents by the decorations, known only once it
    // has been shown under a window manager; before that the margin is a guess.
    const QRect own = window.frameGeometry();
    const int extraW = std::max(0, own.width() - window.width());
    const int extraH = std::max(0, own.height() - window.height());
    const int w = window.width() + extraW, h = window.height() + extraH;
    constexpr int kGap = 8;
    const int rightRoom = room.right() - frame.right() - kGap;
    const int leftRoom = frame.left() - room.left() - kGap;
    int x;
    if (rightRoom >= w)
        x = frame.right() + 1 + kGap;
    else if (leftRoom >= w)
        x = frame.left() - kGap - w;
    else if (rightRoom >= leftRoom)
        x = room.right() + 1 - w;
    else
        x = room.left();
    x = std::clamp(x, room.left(), std::max(room.left(), room.right() + 1 - w));
    const int y = std::clamp(frame.top(), room.top(), std::max(room.top(), room.bottom() + 1 - h));
    window.move(x, y);
}
