#include "view/drawing.h"

#include "platform/convert.h"
#include "platform/surface.h"
#include "store/store.h"

#include <array>
#include <cmath>

namespace {
// The surfaces of the drawing area and the dial, either of them null when it does not exist.
std::array<platform::Surface*, 2> bothSurfaces() {
    return {AppState.drawDC, AppState.dialDC};
}
} // namespace

void initDrawing() {
    const Rect16& d = AppState.drawRect;
    AppState.viewRect.right = static_cast<std::int32_t>(d.right) - 5;
    AppState.viewRect.left = static_cast<std::int32_t>(d.left) + 4;
    AppState.viewRect.bottom = static_cast<std::int32_t>(d.bottom) - 4;
    AppState.viewRect.top = static_cast<std::int32_t>(d.top) + 3;
    // 2 pi stays written as 6.283185307179586: 2 * std::numbers::pi_v is 1100 units in the last
    // place above it, and the readout's unit would move with it.
    AppState.halfTurn = std::sin(0.025L) * 6.283185307179586L / 0.05L;
    allocateSampleStore();
}

void setRasterMode(RasterCode code) {
    AppState.rasterMode = code;
    const auto mode = code == kCopyCode ? platform::RasterMode::Copy : platform::RasterMode::Xor;
    for (platform::Surface* s : bothSurfaces())
        if (s) s->setRasterMode(mode);
}

void setCopyMode() {
    setRasterMode(kCopyCode);
}

void selectPen(Colour c) {
    const std::uint32_t rgb = ColourTable[c].rgb();
    AppState.penColour = rgb;
    for (platform::Surface* s : bothSurfaces())
        if (s) s->setPenColour(rgb);
    // The raster mode of the record is in force after a pen change, even where a surface's
    // mode was set directly.
    setRasterMode(AppState.rasterMode);
}

void selectStroke(platform::Stroke s) {
    if (AppState.drawDC) AppState.drawDC->setStroke(s);
}

void drawLine(platform::Surface* s, ScreenPointF a, ScreenPointF b) {
    if (!s) return;
    s->moveToF(a.x, a.y);
    s->lineToF(b.x, b.y);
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
    // On the image the inside is white already; a vector picture is given the filled box.
    s->rectangle(d.left + 1, d.top + 1, d.right - 1, d.bottom - 1, s->vectorSink() != nullptr);
    setRasterMode(remembered);
}

void drawCircleThrough(ScreenPointF c, ScreenPointF p) {
    platform::Surface* s = AppState.drawDC;
    if (!s) return;
    // Which primitive is drawn depends on the rounded points, as their logical geometry.
    // 32-bit points: the differences need 33 bits and their squares more than 64, so the
    // squares are summed in extended precision.
    const long long dx =
        static_cast<long long>(platform::roundSaturate(p.x)) - platform::roundSaturate(c.x);
    const long long dy =
        static_cast<long long>(platform::roundSaturate(p.y)) - platform::roundSaturate(c.y);
    const long double fx = static_cast<long double>(dx), fy = static_cast<long double>(dy);
    if (std::sqrt(fx * fx + fy * fy) >= 10000) {
        // Too large to draw: its tangent line at P, reaching far beyond the drawing area.
        s->moveToF(p.x - dy / 10, p.y + dx / 10);
        s->lineToF(p.x + dy / 10, p.y - dx / 10);
        return;
    }
    s->circleF(c.x, c.y, p.x, p.y);
}
