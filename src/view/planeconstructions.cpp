#include "view/planeconstructions.h"
#include "view/search.h"
#include "view/trace.h"

#include "platform/convert.h"
#include "platform/dialog.h"
#include "platform/surface.h"
#include "store/store.h"
#include "view/drawing.h"
#include "view/planeview.h"
#include "view/readouts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The raster code the plane constructions draw their moving marks with.
constexpr RasterCode kMarkMode = kXorMark;

// Parameter step of one scrollbar position: 254 steps from the first sample to the last.
Extended positionStep() {
    const Extended t0 = planeSampleAt(0).t;
    const Extended tn = planeSampleAt(SampleStore.planeCount).t;
    return (tn - t0) / 254;
}

// The sample that AppState.scrollPos selects.
int selectedSample() {
    return indexAtParameter(planeSampleAt(0).t + positionStep() * AppState.scrollPos);
}

bool zeroTangent(const PlaneSample& p) {
    return p.tx == 0 && p.ty == 0;
}

// The tangent from `base` to `tangentEnd` in magenta and the normal to `normalEnd` in cyan,
// with the raster mode in force.
void drawTangentAndNormal(platform::Surface* s, ScreenPointF base, ScreenPointF tangentEnd,
                          ScreenPointF normalEnd) {
    selectPen(Colour::Magenta);
    drawLine(s, base, tangentEnd);
    selectPen(Colour::Cyan);
    drawLine(s, base, normalEnd);
}

// The two hands of the dial, drawn again (XOR mode in force).
void xorHands() {
    const MarkPoints<ScreenPointF>& m = AppState.constructionMarks.drawn;
    drawTangentAndNormal(AppState.dialDC, AppState.dialCentre, m.dialTangentEnd, m.dialNormalEnd);
}

// The dihedron's two lines on DrawArea, drawn again (XOR mode in force).
void xorFrame() {
    const MarkPoints<ScreenPointF>& m = AppState.constructionMarks.drawn;
    drawTangentAndNormal(AppState.drawDC, m.frameBase, m.tangentEnd, m.normalEnd);
}

// The four lines of the dihedron on screen, drawn again (XOR mode in force).
void xorDihedron() {
    xorHands();
    xorFrame();
}

// The radius of curvature and the osculating circle on screen, drawn again (XOR mode).
void xorEvoluteMarks() {
    const MarkPoints<ScreenPointF>& m = AppState.constructionMarks.drawn;
    selectPen(Colour::Cyan);
    drawLine(AppState.drawDC, m.curvePoint, m.centreEnd);
    selectPen(Colour::Magenta);
    drawCircleThrough(m.centreEnd, m.curvePoint);
}

// The involute's string on screen, drawn again (XOR mode).
void xorInvoluteString() {
    selectPen(Colour::Magenta);
    drawLine(AppState.drawDC, AppState.constructionMarks.drawn.curvePoint,
             AppState.constructionMarks.drawn.involuteEnd);
}

// Joins two trace points on DrawArea with the pen and mode in force.
void joinPlanePoints(Vec2f p, Vec2f q) {
    ScreenPoint from, to;
    drawPlaneSegment(AppState.drawDC, p, q, from, to);
}

} // namespace

int indexAtParameter(Extended v) {
    const int n = SampleStore.planeCount;
    if (v < planeSampleAt(0).t) return 0;
    if (v > planeSampleAt(n).t) return n;
    return searchParameter(n, v, [](int i) -> Extended { return planeSampleAt(i).t; });
}

bool centreOfCurvature(int i, Vec2f& centre, bool& positive) {
    const PlaneSample& p = planeSampleAt(i);
    if (zeroTangent(p) || p.k == 0) return false;
    const Extended rho = 1 / static_cast<Extended>(p.k);
    positive = rho > 0;
    centre = {static_cast<float>(p.x - rho * p.ty), static_cast<float>(p.y + rho * p.tx)};
    return true;
}

bool involutePoint(int i, Vec2f& q) {
    const PlaneSample& p = planeSampleAt(i);
    if (zeroTangent(p)) return false;
    const Extended l = static_cast<Extended>(p.s) - AppState.anchorArc;
    q = {static_cast<float>(p.x - l * p.tx), static_cast<float>(p.y - l * p.ty)};
    return true;
}

void drawDihedron() {
    if (AppState.planeImplicit) return;
    setRasterMode(kMarkMode);
    if (AppState.movingMarksShown) xorDihedron();
    const int i = selectedSample();
    const PlaneSample& p = planeSampleAt(i);
    if (zeroTangent(p)) {
        AppState.movingMarksShown = false;
        setCopyMode();
        return;
    }
    ConstructionMarksRecord& m = AppState.constructionMarks;
    const Extended r = AppState.dialWindowRect.width() / 2 - 4;
    const ScreenPoint c = AppState.dialCentre;
    // The offsets are rounded on their own, then added to the centre in extended precision
    // (exact for every offset that fits the screen) and saturated: an infinite tangent (a
    // loaded file may hold one) gives a far end, never an integer overflow.
    auto offset = [](std::int32_t from, Extended by) {
        return platform::roundSaturate(static_cast<Extended>(from) +
                                       platform::roundSaturate<std::int64_t>(by));
    };
    m.dialTangentEnd = {offset(c.x, r * p.tx), offset(c.y, -(r * p.ty))};
    m.dialNormalEnd = {offset(c.x, -(r * p.ty)), offset(c.y, -(r * p.tx))};
    // The hands are drawn to their unrounded ends, or to the rounded ones where those are far
    // (an offset beyond the screen), so the surface rounds them to its device pixels.
    auto drawnEnd = [&](ScreenPoint rounded, Extended bx, Extended by) {
        const ScreenPointF exact{c.x + bx, c.y + by};
        return std::fabs(exact.x - rounded.x) <= 1 && std::fabs(exact.y - rounded.y) <= 1
                   ? exact
                   : ScreenPointF(rounded);
    };
    m.drawn.dialTangentEnd = drawnEnd(m.dialTangentEnd, r * p.tx, -(r * p.ty));
    m.drawn.dialNormalEnd = drawnEnd(m.dialNormalEnd, -(r * p.ty), -(r * p.tx));
    drawTangentAndNormal(AppState.dialDC, c, m.drawn.dialTangentEnd, m.drawn.dialNormalEnd);

    const Vec2f base{p.x, p.y};
    selectPen(Colour::Magenta);
    drawPlaneSegment(AppState.drawDC, base, {p.x + p.tx, p.y + p.ty}, m.frameBase, m.tangentEnd,
                     &m.drawn.frameBase, &m.drawn.tangentEnd);
    selectPen(Colour::Cyan);
    drawPlaneSegment(AppState.drawDC, base, {p.x - p.ty, p.y + p.tx}, m.frameBase, m.normalEnd,
                     &m.drawn.frameBase, &m.drawn.normalEnd);
    AppState.movingMarksShown = true;
    writePlaneReadouts(i);
    setCopyMode();
}

// The trace is extended before the new marks are drawn: a trace drawn in copy mode over an
// XOR mark would be XOR-ed away with the mark at the next step and leave stray pixels.
void drawEvoluteStep() {
    if (AppState.planeImplicit) return;
    setRasterMode(kMarkMode);
    if (AppState.movingMarksShown) {
        xorEvoluteMarks();
        AppState.movingMarksShown = false;
    }
    const int i = selectedSample();
    if (AppState.freshStart) {
        AppState.traceHigh = i;
        AppState.traceLow = i;
        AppState.traceStart = i;
        AppState.freshStart = false;
    }

    setCopyMode();
    selectPen(Colour::DarkGreen);
    extendTrace<Vec2f>(
        i, centreOfCurvature, [](bool s1, bool s2) { return s1 == s2; }, joinPlanePoints);

    Vec2f centre{};
    bool positive = false;
    AppState.centreMarkShown = centreOfCurvature(i, centre, positive);
    if (AppState.centreMarkShown) {
        writePlaneReadouts(i);
        const PlaneSample& p = planeSampleAt(i);
        ConstructionMarksRecord& m = AppState.constructionMarks;
        setRasterMode(kMarkMode);
        selectPen(Colour::Cyan);
        drawPlaneSegment(AppState.drawDC, {p.x, p.y}, centre, m.curvePoint, m.centreEnd,
                         &m.drawn.curvePoint, &m.drawn.centreEnd);
        selectPen(Colour::Magenta);
        drawCircleThrough(m.drawn.centreEnd, m.drawn.curvePoint);
        AppState.movingMarksShown = true;
    }
    setCopyMode();
}

void drawInvoluteStep(Extended v) {
    if (AppState.planeImplicit) return;
    setRasterMode(kMarkMode);
    const Extended step = positionStep();
    if (AppState.freshStart) {
        const int i0 = indexAtParameter(v);
        AppState.anchorArc = planeSampleAt(i0).s;
        AppState.traceHigh = i0;
        AppState.traceLow = i0;
        AppState.traceStart = i0;
        // The position on the 254-step scale; the scrollbar control itself does not move.
        const std::int32_t pos = platform::floorSaturate((v - planeSampleAt(0).t) / step);
        AppState.scrollPos = static_cast<std::int16_t>(std::clamp(pos, 0, 255));
        AppState.prevScrollPos = AppState.scrollPos;
        AppState.freshStart = false;
    }
    if (AppState.movingMarksShown) {
        xorInvoluteString();
        AppState.movingMarksShown = false;
    }
    const int i = selectedSample();

    setCopyMode();
    selectPen(Colour::Magenta);
    extendTrace<Vec2f>(
        i, [](int j, Vec2f& q, bool&) { return involutePoint(j, q); },
        [](bool, bool) { return true; }, joinPlanePoints);

    Vec2f q{};
    if (involutePoint(i, q)) {
        writePlaneReadouts(i);
        const PlaneSample& p = planeSampleAt(i);
        ConstructionMarksRecord& m = AppState.constructionMarks;
        setRasterMode(kMarkMode);
        selectPen(Colour::Magenta);
        drawPlaneSegment(AppState.drawDC, {p.x, p.y}, q, m.curvePoint, m.involuteEnd,
                         &m.drawn.curvePoint, &m.drawn.involuteEnd);
        AppState.movingMarksShown = true;
    }
    setCopyMode();
}

namespace {

// The end of a scroll action of a plane construction whose moving marks `xorMarks` draws
// again: removes the marks that are on screen, empties the readouts, redraws the view over a
// trace, selects copy mode and makes the next step start afresh.
void endPlaneAction(void (*xorMarks)(), bool traced) {
    if (AppState.movingMarksShown) {
        setRasterMode(kMarkMode);
        xorMarks();
    }
    if (traced) AppState.centreMarkShown = false;
    clearReadouts();
    // Only a step of this action can have drawn a trace (it cleared freshStart); without one
    // the picture is unchanged, and redrawing could put a stale plane curve over another view
    // or raise message 128 when no curve is drawn at all.
    if (traced && !AppState.freshStart) drawPlaneView();
    setCopyMode();
    AppState.movingMarksShown = false;
    AppState.freshStart = true;
}

// Draws again the trace of a plane construction's last scroll action in `pen` (by redrawTrace,
// when a step drew one) and over it, where they are on screen, the moving marks that
// `xorMarks` draws; leaves copy mode selected.
template <typename PointAt, typename Joins>
void redrawTraced(Colour pen, PointAt pointAt, Joins joins, void (*xorMarks)()) {
    setCopyMode();
    selectPen(pen);
    if (!AppState.freshStart) redrawTrace<Vec2f>(pointAt, joins, joinPlanePoints);
    if (AppState.movingMarksShown) {
        setRasterMode(kMarkMode);
        xorMarks();
    }
    setCopyMode();
}

} // namespace

void drawInvoluteAtScrollPos() {
    drawInvoluteStep(AppState.t0 + (AppState.t1 - AppState.t0) / 256 * AppState.scrollPos);
}

void eraseDihedron() {
    endPlaneAction(xorDihedron, false);
}

void eraseInvolute() {
    endPlaneAction(xorInvoluteString, true);
}

void eraseEvolute() {
    endPlaneAction(xorEvoluteMarks, true);
}

void xorDialHands() {
    setRasterMode(kMarkMode);
    xorHands();
    setCopyMode();
}

void redrawDihedron() {
    if (AppState.movingMarksShown) {
        setRasterMode(kMarkMode);
        xorFrame();
    }
    setCopyMode();
}

void redrawInvolute() {
    redrawTraced(
        Colour::Magenta, [](int j, Vec2f& q, bool&) { return involutePoint(j, q); },
        [](bool, bool) { return true; }, xorInvoluteString);
}

void redrawEvolute() {
    redrawTraced(
        Colour::DarkGreen, centreOfCurvature, [](bool s1, bool s2) { return s1 == s2; },
        xorEvoluteMarks);
}
