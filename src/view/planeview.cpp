#include "view/planeview.h"

#include "app/errors.h"
#include "platform/convert.h"
#include "platform/surface.h"
#include "store/store.h"
#include "view/drawing.h"
#include "view/fit/fit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// More ticks than this on one axis inside the drawing area would lie closer together than a
// hundredth of a pixel and merge with the axis line; they are then left out, which keeps a
// huge box from looping for ever.
constexpr long long kMaxTicks = 100000;

// A screen coordinate before saturation: rounded halves to even, a NaN taken as 0 (as
// mapPlanePoint does) and the magnitude held below 2^50, where the offsets of the pull-in stay
// exact.
Extended screenCoord(Extended v) {
    constexpr Extended kLimit = 1125899906842624.0L; // 2^50
    if (std::isnan(v)) return 0;
    return std::nearbyint(std::clamp(v, -kLimit, kLimit));
}

// Integers i in [first, last] whose tick at world coordinate i can show on the drawing area,
// the screen coordinate being offset + sign * S * i and the area `extent` pixels long.
// Returns false when there are none or too many to be worth drawing.
bool visibleTicks(std::int32_t& first, std::int32_t& last, Extended offset, Extended sign,
                  int extent) {
    const Extended s = AppState.planeScale * sign;
    if (std::isfinite(s) && s != 0 && std::isfinite(offset)) {
        const Extended a = (-2 - offset) / s, b = (extent + 2 - offset) / s;
        first = std::max(first, platform::floorSaturate(std::min(a, b)));
        last = std::min(last, platform::truncSaturate(std::ceil(std::max(a, b))));
    }
    return first <= last && static_cast<long long>(last) - first < kMaxTicks;
}

// The largest u in [0, 1] at which the line start + u (dx, dy) is still on the drawing area
// grown by two pixels, or -1 when it never is (Liang-Barsky).
Extended areaExit(ScreenPoint start, Extended dx, Extended dy) {
    const Rect16& r = AppState.drawRect;
    Extended lo = 0, hi = 1;
    // Keeps the part of [lo, hi] where p * u <= q.
    auto edge = [&](Extended p, Extended q) {
        if (p == 0) return q >= 0;
        const Extended u = q / p;
        if (p < 0)
            lo = std::max(lo, u);
        else
            hi = std::min(hi, u);
        return lo <= hi;
    };
    const Extended x = start.x, y = start.y;
    if (edge(-dx, x - (r.left - 2)) && edge(dx, (r.right + 1) - x) && edge(-dy, y - (r.top - 2)) &&
        edge(dy, (r.bottom + 1) - y))
        return hi;
    return -1;
}

} // namespace

void drawPlaneSegment(platform::Surface* d, Vec2f a, Vec2f b, ScreenPoint& start,
                      ScreenPoint& end) {
    const Extended s = AppState.planeScale;
    start = mapPlanePoint(a.x, a.y);
    if (d) d->moveTo(start.x, start.y);
    if (std::isnan(a.x) || std::isnan(a.y) || std::isnan(b.x) || std::isnan(b.y)) {
        end = start; // a point that is not a number has no place to draw a line to
        return;
    }
    const Extended bx = screenCoord(s * b.x + AppState.planeOffsetX);
    const Extended by = screenCoord(AppState.planeOffsetY - s * b.y);
    if (std::fabs(bx) < kPlanePullIn && std::fabs(by) < kPlanePullIn) {
        end = {static_cast<std::int32_t>(bx), static_cast<std::int32_t>(by)};
    } else {
        const Extended dx = bx - start.x, dy = by - start.y;
        const Extended longer = std::max(std::fabs(dx), std::fabs(dy));
        // The end goes where the longer component of the offset is 6000 pixels, or past the
        // drawing area if that is farther, so that no part of the segment that shows is cut
        // off; never beyond B itself, so a segment wholly off the area is not carried back
        // into view. A zero offset has no direction and stays zero.
        const Extended u =
            longer > 0 ? std::max(kPlanePullIn / longer, areaExit(start, dx, dy)) : 1;
        if (u >= 1)
            end = {platform::roundSaturate(bx), platform::roundSaturate(by)};
        else
            end = {platform::roundSaturate(start.x + std::nearbyint(dx * u)),
                   platform::roundSaturate(start.y + std::nearbyint(dy * u))};
    }
    if (d) d->lineTo(end.x, end.y);
}

void drawPlaneAxes() {
    platform::Surface* d = AppState.drawDC;
    setCopyMode();
    selectPen(Colour::Grey);
    const PlaneBounds& b = AppState.planeBounds;
    ScreenPoint from, to;
    const Extended dx = (static_cast<Extended>(b.xMax) - b.xMin) / 200;
    drawPlaneSegment(d, {b.xMin, 0}, {b.xMax, 0}, from, to);
    std::int32_t first = platform::truncSaturate(b.xMin + dx);
    std::int32_t last = platform::truncSaturate(b.xMax - dx);
    const int width = AppState.drawRect.width(), height = AppState.drawRect.height();
    if (visibleTicks(first, last, AppState.planeOffsetX, 1, width))
        for (std::int32_t i = first; i <= last; ++i) {
            const float x = static_cast<float>(i);
            drawPlaneSegment(d, {x, -0.03f}, {x, 0.03f}, from, to);
        }
    const Extended dy = (static_cast<Extended>(b.yMax) - b.yMin) / 200;
    drawPlaneSegment(d, {0, b.yMin}, {0, b.yMax}, from, to);
    first = platform::truncSaturate(b.yMin + dy);
    last = platform::truncSaturate(b.yMax - dy);
    if (visibleTicks(first, last, AppState.planeOffsetY, -1, height))
        for (std::int32_t j = first; j <= last; ++j) {
            const float y = static_cast<float>(j);
            drawPlaneSegment(d, {-0.03f, y}, {0.03f, y}, from, to);
        }
}

void drawPlaneView() {
    platform::Surface* d = AppState.drawDC;
    // The field is outlined with the current pen: a fixed pen keeps the picture of a curve
    // the same whatever was drawn before, so redrawing after a trace restores it exactly.
    setCopyMode();
    selectPen(Colour::Black);
    if (!AppState.figureOk || AppState.overflowCount[1] > 5) {
        clearDrawArea();
        showError(AppState.figureOk ? 129 : 128);
        AppState.curveDrawn = false;
        return;
    }
    clearDrawArea();
    drawPlaneAxes();
    setCopyMode();
    selectPen(Colour::Black);
    ScreenPoint from, to;
    const PlaneSample* p = &planeSampleAt(0);
    for (int i = 1; i <= SampleStore.planeCount; ++i) {
        const PlaneSample* q = &planeSampleAt(i);
        if (q->t > 0 || !AppState.planeImplicit)
            drawPlaneSegment(d, {p->x, p->y}, {q->x, q->y}, from, to);
        p = q;
    }
    if (AppState.planeImplicit) {
        selectPen(Colour::Grey);
        const PlaneBounds& b = AppState.planeBounds;
        const Vec2f corners[5] = {{b.xMin, b.yMin},
                                  {b.xMax, b.yMin},
                                  {b.xMax, b.yMax},
                                  {b.xMin, b.yMax},
                                  {b.xMin, b.yMin}};
        for (int c = 0; c < 4; ++c)
            drawPlaneSegment(d, corners[c], corners[c + 1], from, to);
    }
    setCopyMode();
}

void rescalePlaneView(Extended f) {
    AppState.planeScale *= f;
    centrePlaneView();
    drawPlaneView();
}
