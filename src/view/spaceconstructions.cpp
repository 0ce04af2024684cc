#include "view/spaceconstructions.h"
#include "view/search.h"

#include "platform/dialog.h"
#include "platform/surface.h"
#include "store/store.h"
#include "view/drawing.h"
#include "view/marks.h"
#include "view/readouts.h"
#include "view/spaceview.h"

#include <cmath>

namespace {

SpacePoint positionOf(const SpaceSample& s) {
    return {s.x, s.y, s.z};
}

// B = T x N of a sample, in extended precision, kept as singles.
SpacePoint binormalOf(const SpaceSample& s) {
    const SpaceVector b =
        crossProduct(SpaceVector{s.tx, s.ty, s.tz}, SpaceVector{s.nx, s.ny, s.nz});
    return {static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.z)};
}

SpacePoint plus(const SpacePoint& p, const SpacePoint& v) {
    return {p.x + v.x, p.y + v.y, p.z + v.z};
}

void line(ScreenPoint from, ScreenPoint to) {
    if (!AppState.drawDC) return;
    AppState.drawDC->moveTo(from.x, from.y);
    AppState.drawDC->lineTo(to.x, to.y);
}

// Draws the left and right images of one saved mark again, in the mode in force.
void redrawMark(ScreenPoint leftBase, ScreenPoint leftEnd, ScreenPoint rightBase,
                ScreenPoint rightEnd) {
    selectPen(Colour::DarkRed);
    line(leftBase, leftEnd);
    selectPen(Colour::Teal);
    line(rightBase, rightEnd);
}

void eraseTrihedronMarks() {
    setRasterMode(kXorErase);
    const ConstructionMarksRecord& m = ConstructionMarks;
    for (int k = 0; k < 3; ++k)
        redrawMark(m.leftBase, m.leftEnds[k], m.rightBase, m.rightEnds[k]);
}

void eraseSphereMark() {
    setRasterMode(kXorErase);
    const ConstructionMarksRecord& m = ConstructionMarks;
    redrawMark(m.sphereLeftBase, m.sphereLeftEnd, m.sphereRightBase, m.sphereRightEnd);
}

// Joins the sphere centres of consecutive samples from `from` to `to` (either direction),
// skipping every pair of which one has no centre.
void traceCentres(int from, int to) {
    const int stepBy = to > from ? 1 : -1;
    int j = from;
    SpacePoint c1, c2;
    bool ok1 = sphereCentre(j, c1);
    do {
        j += stepBy;
        const bool ok2 = sphereCentre(j, c2);
        if (ok1 && ok2) drawStereoSegment(c1, c2);
        ok1 = ok2;
        c1 = c2;
    } while (j != to);
}

} // namespace

int spaceIndexAtParameter(Extended v) {
    const int n = SampleStore.spaceCount;
    if (v <= spaceSampleAt(0).t) return 0;
    if (v >= spaceSampleAt(n).t) return n;
    return searchParameter(n, v, [](int i) -> Extended { return spaceSampleAt(i).t; });
}

int spaceIndexAtScrollPos() {
    const Extended t0 = spaceSampleAt(0).t;
    const Extended step = (spaceSampleAt(SampleStore.spaceCount).t - t0) / 254;
    return spaceIndexAtParameter(t0 + step * AppState.scrollPos);
}

void drawTrihedron() {
    if (AppState.spaceImplicit) return;
    if (AppState.frameDrawn) eraseTrihedronMarks();
    setRasterMode(kXorDraw);
    const int i = spaceIndexAtScrollPos();
    const SpaceSample& s = spaceSampleAt(i);
    if (s.speed > 0 && s.kappa > 0) {
        const SpacePoint p = positionOf(s);
        const SpacePoint ends[3] = {plus(p, {s.tx, s.ty, s.tz}), plus(p, {s.nx, s.ny, s.nz}),
                                    plus(p, binormalOf(s))};
        ConstructionMarksRecord& m = ConstructionMarks;
        for (int k = 0; k < 3; ++k)
            drawFrameSegment(p, ends[k], m.leftBase, m.rightBase, m.leftEnds[k], m.rightEnds[k]);
        AppState.frameDrawn = true;
    } else {
        AppState.frameDrawn = false;
    }
    setCopyMode();
    writeSpaceReadouts(i);
}

bool sphereCentre(int i, SpacePoint& centre) {
    if (i < 0 || i >= SampleStore.spaceCount) return false;
    const SpaceSample& s = spaceSampleAt(i);
    if (!(s.speed > 0.000001L && s.kappa > 0.000001L && std::fabs(s.tau) > 0.000001L)) return false;
    const SpaceSample& next = spaceSampleAt(i + 1);
    const Extended dt = static_cast<Extended>(next.t) - s.t;
    if (dt == 0) return false; // two samples at one parameter: the derivative of kappa is undefined
    const SpacePoint b = binormalOf(s);
    const Extended kappa = s.kappa;
    const Extended dKappa = (static_cast<Extended>(next.kappa) - kappa) / dt;
    // (d rho / ds) / tau with rho = 1/kappa: dividing by the speed turns the derivative over
    // the parameter into the derivative over arc length.
    const Extended m = -dKappa / (kappa * kappa * s.tau * s.speed);
    centre = {static_cast<float>((s.nx / kappa + s.x) + m * b.x),
              static_cast<float>((s.ny / kappa + s.y) + m * b.y),
              static_cast<float>((s.nz / kappa + s.z) + m * b.z)};
    return true;
}

void drawSphereCentresStep() {
    if (AppState.spaceImplicit) return;
    setRasterMode(kXorDraw);
    if (AppState.markDrawn) eraseSphereMark();
    const int i = spaceIndexAtScrollPos();
    if (AppState.freshStart) {
        AppState.traceHigh = i;
        AppState.traceLow = i;
        AppState.freshStart = false;
    }
    SpacePoint centre;
    AppState.markDrawn = sphereCentre(i, centre);
    if (AppState.markDrawn) {
        writeSpaceReadouts(i);
        setRasterMode(kXorDraw);
        ConstructionMarksRecord& m = ConstructionMarks;
        drawFrameSegment(positionOf(spaceSampleAt(i)), centre, m.sphereLeftBase, m.sphereRightBase,
                         m.sphereLeftEnd, m.sphereRightEnd);
    }
    if (i > AppState.traceHigh) {
        traceCentres(AppState.traceHigh, i);
        AppState.traceHigh = i;
    }
    if (i < AppState.traceLow) {
        traceCentres(AppState.traceLow, i);
        AppState.traceLow = i;
    }
}

void eraseTrihedron() {
    if (AppState.frameDrawn) eraseTrihedronMarks();
    clearReadouts();
    AppState.frameDrawn = false;
    setCopyMode();
    AppState.freshStart = true;
}

void eraseSphereCentres() {
    if (AppState.markDrawn) eraseSphereMark();
    setCopyMode();
    clearReadouts();
    // Only a step of this action can have drawn a trace (it cleared freshStart). Without one
    // the picture is unchanged, and redrawing would raise message 128 on releasing the
    // scrollbar with no curve computed, or put the space view over a plane curve shown.
    if (!AppState.freshStart) drawSpaceView();
    AppState.markDrawn = false;
    AppState.freshStart = true;
}
