#include "view/drawing.h"

#include "platform/convert.h"
#include "platform/surface.h"
#include "store/store.h"

#include <QCursor>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

ColourTableRecord ColourTable;

namespace {
void forBothSurfaces(void (*fn)(platform::Surface&, void*), void* ctx) {
    if (AppState.drawDC) fn(*AppState.drawDC, ctx);
    if (AppState.dialDC) fn(*AppState.dialDC, ctx);
}
} // namespace

void initDrawing() {
    const Rect16& d = AppState.drawRect;
    AppState.viewRect.right = static_cast<std::int32_t>(d.right) - 5;
    AppState.viewRect.left = static_cast<std::int32_t>(d.left) + 4;
    AppState.viewRect.bottom = static_cast<std::int32_t>(d.bottom) - 4;
    AppState.viewRect.top = static_cast<std::int32_t>(d.top) + 3;
    AppState.halfTurn = std::sin(0.025L) * 6.283185307179586L / 0.05L;
    ColourTable.entries[static_cast<int>(Colour::Black)] = {0, 0, 0};
    ColourTable.entries[static_cast<int>(Colour::Grey)] = {200, 200, 200};
    ColourTable.entries[static_cast<int>(Colour::Magenta)] = {255, 0, 255};
    ColourTable.entries[static_cast<int>(Colour::Cyan)] = {0, 255, 255};
    ColourTable.entries[static_cast<int>(Colour::LightRed)] = {255, 64, 64};
    ColourTable.entries[static_cast<int>(Colour::LightCyan)] = {64, 255, 255};
    ColourTable.entries[static_cast<int>(Colour::DarkGreen)] = {0, 128, 0};
    ColourTable.entries[static_cast<int>(Colour::Teal)] = {0, 128, 128};
    ColourTable.entries[static_cast<int>(Colour::DarkRed)] = {100, 0, 0};
    static const QCursor hourglass(Qt::WaitCursor);
    AppState.waitCursor = &hourglass;
    allocateSampleStore();
}

void setRasterMode(RasterCode code) {
    AppState.rasterMode = code;
    auto mode = code == kCopyCode ? platform::RasterMode::Copy : platform::RasterMode::Xor;
    forBothSurfaces([](platform::Surface& s,
                       void* m) { s.setRasterMode(*static_cast<platform::RasterMode*>(m)); },
                    &mode);
}

void setCopyMode() {
    setRasterMode(kCopyCode);
}

void selectPen(Colour c) {
    std::uint32_t rgb = ColourTable[c].rgb();
    AppState.penColour = rgb;
    AppState.currentPen = rgb;
    forBothSurfaces(
        [](platform::Surface& s, void* v) { s.setPenColour(*static_cast<std::uint32_t*>(v)); },
        &rgb);
    // The raster mode of the record is in force after a pen change, even where a surface's
    // mode was set directly.
    setRasterMode(AppState.rasterMode);
}

void clearDrawArea() {
    platform::Surface* s = AppState.drawDC;
    if (!s) return;
    const RasterCode remembered = AppState.rasterMode;
    setCopyMode();
    // The outermost pixels lie under the frame the control paints over its image; they are
    // whitened too, so a trace that ran over them does not outlive the picture it belonged to.
    s->clearWhite();
    const Rect16& d = AppState.drawRect;
    s->rectangle(d.left + 1, d.top + 1, d.right - 1, d.bottom - 1, true);
    setRasterMode(remembered);
}

namespace {

// round(sqrt(n)) for n >= 0, exactly: no square root of an integer lies halfway between two
// integers, and r is the rounded root when r^2 - r < n <= r^2 + r.
long long roundedRoot(long long n) {
    long long r = std::llround(std::sqrt(static_cast<long double>(n)));
    while (r > 0 && r * r - r >= n)
        --r;
    while (r * r + r < n)
        ++r;
    return r;
}

// The outline of the circle of radius f about (cx, cy) inscribed in the box (cx - f, cy - f) to
// (cx + f + 1, cy + f + 1): for every column the rows at round(sqrt(f^2 - d^2)) above and below
// the centre, and for every row the columns likewise, so that the outline has no gaps. Only the
// columns and rows inside the clip are visited, so a circle thousands of pixels wide costs no
// more than the drawing area; each pixel is plotted once (XOR-safe).
void circleOutline(platform::Surface& s, long long cx, long long cy, long long f) {
    const QRect clip = s.clip();
    std::vector<std::pair<int, int>> pts;
    auto add = [&](long long x, long long y) {
        if (x >= clip.left() && x <= clip.right() && y >= clip.top() && y <= clip.bottom())
            pts.emplace_back(static_cast<int>(x), static_cast<int>(y));
    };
    for (long long x = std::max<long long>(clip.left(), cx - f);
         x <= std::min<long long>(clip.right(), cx + f); ++x) {
        const long long d = x - cx, e = roundedRoot(f * f - d * d);
        add(x, cy - e);
        add(x, cy + e);
    }
    for (long long y = std::max<long long>(clip.top(), cy - f);
         y <= std::min<long long>(clip.bottom(), cy + f); ++y) {
        const long long d = y - cy, e = roundedRoot(f * f - d * d);
        add(cx - e, y);
        add(cx + e, y);
    }
    std::sort(pts.begin(), pts.end());
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    for (const auto& p : pts)
        s.plot(p.first, p.second);
}

} // namespace

void drawCircleThrough(ScreenPoint c, ScreenPoint p) {
    platform::Surface* s = AppState.drawDC;
    if (!s) return;
    // 32-bit points: the differences need 33 bits and their squares more than 64, so the
    // squares are summed in extended precision.
    const long long dx = static_cast<long long>(p.x) - c.x;
    const long long dy = static_cast<long long>(p.y) - c.y;
    const long double fx = static_cast<long double>(dx), fy = static_cast<long double>(dy);
    const long double r = std::sqrt(fx * fx + fy * fy);
    if (r >= 10000) {
        // Too large to draw: its tangent line at P, reaching far beyond the drawing area.
        s->moveTo(platform::roundSaturate(p.x - dy / 10), platform::roundSaturate(p.y + dx / 10));
        s->lineTo(platform::roundSaturate(p.x + dy / 10), platform::roundSaturate(p.y - dx / 10));
        return;
    }
    const long long f = platform::roundSaturate(r);
    // A circle wholly off the surface has no pixel to draw (and its box may not fit in 32 bits).
    if (c.x + f + 1 <= 0 || c.y + f + 1 <= 0 || c.x - f >= s->width() || c.y - f >= s->height())
        return;
    circleOutline(*s, c.x, c.y, f);
    // Pixels plotted one by one do not tell the control to repaint.
    if (AppState.drawArea) AppState.drawArea->update();
}
