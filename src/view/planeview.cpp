#include "view/planeview.h"

#include "platform/convert.h"
#include "platform/surface.h"
#include "state/errors.h"
#include "store/store.h"
#include "view/axislabels.h"
#include "view/constructions.h"
#include "view/drawing.h"
#include "view/fit/fit.h"
#include "view/fit/navigate.h"
#include "view/pullin.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// More ticks than this on one axis inside the drawing area would lie closer together than a
// hundredth of a pixel and merge with the axis line; they are then left out.
constexpr Extended kMaxTicks = 100000;

// The ticks at the integers i from trunc(lo) to trunc(hi) whose screen coordinate
// offset + sign * S * i can land on the area, `extent` pixels long; `tick` draws one. The
// integers are counted in extended reals from the first visible one, so a box beyond the
// 32-bit range, or one with more integers than pixels, costs no more than a unit box.
template <typename Tick>
void drawVisibleTicks(Extended lo, Extended hi, Extended offset, Extended sign, int extent,
                      Tick tick) {
    Extended first = std::trunc(lo), last = std::trunc(hi);
    const Extended s = AppState.planeScale * sign;
    if (std::isfinite(s) && s != 0 && std::isfinite(offset)) {
        const Extended a = (-2 - offset) / s, b = (extent + 2 - offset) / s;
        first = std::max(first, std::floor(std::min(a, b)));
        last = std::min(last, std::ceil(std::max(a, b)));
    }
    if (!(first <= last) || last - first >= kMaxTicks) return; // NaN bounds draw nothing too
    const long long count = static_cast<long long>(last - first);
    for (long long k = 0; k <= count; ++k)
        tick(static_cast<float>(first + k));
}

} // namespace

void drawPlaneSegment(platform::Surface* d, Vec2f a, Vec2f b, ScreenPoint& start, ScreenPoint& end,
                      ScreenPointF* drawnStart, ScreenPointF* drawnEnd) {
    const Extended s = AppState.planeScale;
    const ScreenPointF from{s * a.x + AppState.planeOffsetX, AppState.planeOffsetY - s * a.y};
    start = mapPlanePoint(a.x, a.y);
    ScreenPointF to = from;
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) {
        end = start; // an infinite or NaN point has no place to draw a line to
    } else {
        const ScreenPointF bs{s * b.x + AppState.planeOffsetX, AppState.planeOffsetY - s * b.y};
        end = pullInEnd(from, bs.x, bs.y);
        // B itself where it is the end; a pulled-in end (far off the area) at its own pixel.
        if (end == ScreenPoint{platform::roundSaturate(bs.x), platform::roundSaturate(bs.y)})
            to = bs;
        else if (!(end == start))
            to = end;
    }
    if (drawnStart) *drawnStart = from;
    if (drawnEnd) *drawnEnd = to;
    if (d) {
        d->moveToF(from.x, from.y);
        d->lineToF(to.x, to.y);
    }
}

void drawPlaneAxes() {
    if (AppState.viewOptions.axisNumbers || AppState.viewOptions.grid) {
        drawPlaneFigureAxes();
        return;
    }
    platform::Surface* d = AppState.drawDC;
    setCopyMode();
    selectStroke(platform::Stroke::Axis);
    selectPen(Colour::Grey);
    const PlaneBounds& b = AppState.planeBounds;
    ScreenPoint from, to;
    const int width = AppState.drawRect.width(), height = AppState.drawRect.height();
    const Extended dx = (static_cast<Extended>(b.xMax) - b.xMin) / 200;
    drawPlaneSegment(d, {b.xMin, 0}, {b.xMax, 0}, from, to);
    drawVisibleTicks(b.xMin + dx, b.xMax - dx, AppState.planeOffsetX, 1, width, [&](float x) {
        drawPlaneSegment(d, {x, -0.03f}, {x, 0.03f}, from, to);
    });
    const Extended dy = (static_cast<Extended>(b.yMax) - b.yMin) / 200;
    drawPlaneSegment(d, {0, b.yMin}, {0, b.yMax}, from, to);
    drawVisibleTicks(b.yMin + dy, b.yMax - dy, AppState.planeOffsetY, -1, height, [&](float y) {
        drawPlaneSegment(d, {-0.03f, y}, {0.03f, y}, from, to);
    });
    selectStroke(platform::Stroke::Mark);
}

void drawPlaneView() {
    checkKeptConstruction();
    platform::Surface* d = AppState.drawDC;
    // The field is outlined with the current pen: a fixed pen keeps the picture of a curve
    // the same whatever was drawn before, so redrawing after a trace restores it exactly.
    setCopyMode();
    selectPen(Colour::Black);
    if (!AppState.figureOk || AppState.overflowCount[1] > 5) {
        clearDrawArea();
        showError(AppState.figureOk ? kTooManyOverflows : kDisproportionate);
        AppState.curveDrawn = false;
        return;
    }
    clearDrawArea();
    drawPlaneAxes();
    setCopyMode();
    selectPen(Colour::Black);
    selectStroke(platform::Stroke::Curve);
    ScreenPoint from, to;
    const PlaneSample* p = &planeSampleAt(0);
    for (int i = 1; i <= SampleStore.planeCount; ++i) {
        const PlaneSample* q = &planeSampleAt(i);
        if (q->t > 0 || !AppState.planeImplicit)
            drawPlaneSegment(d, {p->x, p->y}, {q->x, q->y}, from, to);
        p = q;
    }
    selectStroke(platform::Stroke::Mark);
    if (AppState.planeImplicit) {
        selectStroke(platform::Stroke::Axis);
        selectPen(Colour::Grey);
        const PlaneBounds& b = AppState.planeBounds;
        const Vec2f corners[5] = {{b.xMin, b.yMin},
                                  {b.xMax, b.yMin},
                                  {b.xMax, b.yMax},
                                  {b.xMin, b.yMax},
                                  {b.xMin, b.yMin}};
        for (int c = 0; c < 4; ++c)
            drawPlaneSegment(d, corners[c], corners[c + 1], from, to);
        selectStroke(platform::Stroke::Mark);
    }
    drawKeptConstruction();
    setCopyMode();
}

void rescalePlaneView(Extended f) {
    scalePlaneViewAboutCentre(f);
    drawPlaneView();
}
