#include "view/spaceconstructions.h"
#include "view/search.h"
#include "view/trace.h"

#include "platform/dialog.h"
#include "platform/surface.h"
#include "store/store.h"
#include "view/drawing.h"
#include "view/readouts.h"
#include "view/spacemono.h"
#include "view/spaceview.h"

#include <cmath>

namespace {

// B = T x N of a sample, in extended precision, kept as singles.
Vec3f binormalOf(const SpaceSample& s) {
    return cross(tangentOf(s), normalOf(s));
}

// Without glasses the marks are the central eye's, kept in the left eye's places.
void eraseTrihedronMarks() {
    setRasterMode(kXorErase);
    const MarkPoints<ScreenPointF>& m = AppState.constructionMarks.drawn;
    for (int k = 0; k < 3; ++k)
        if (AppState.marksWithoutGlasses)
            drawMonoMark(m.leftBase, m.leftEnds[k], trihedronPen(k));
        else
            drawStereoMark(m.leftBase, m.leftEnds[k], m.rightBase, m.rightEnds[k]);
}

// The segment to the sphere's centre: dark grey on white without glasses.
void eraseSphereMark() {
    setRasterMode(kXorErase);
    const MarkPoints<ScreenPointF>& m = AppState.constructionMarks.drawn;
    if (AppState.marksWithoutGlasses)
        drawMonoMark(m.sphereLeftBase, m.sphereLeftEnd, Colour::Grey);
    else
        drawStereoMark(m.sphereLeftBase, m.sphereLeftEnd, m.sphereRightBase, m.sphereRightEnd);
}

// One frame mark P-Q, for both eyes or without glasses from the central eye.
void drawMark(const Vec3f& p, const Vec3f& q, Colour monoPen, ScreenPoint& leftBase,
              ScreenPoint& rightBase, ScreenPoint& leftEnd, ScreenPoint& rightEnd,
              ScreenPointF& drawnLeftBase, ScreenPointF& drawnRightBase, ScreenPointF& drawnLeftEnd,
              ScreenPointF& drawnRightEnd) {
    if (!AppState.marksWithoutGlasses)
        return drawFrameSegment(p, q, leftBase, rightBase, leftEnd, rightEnd, &drawnLeftBase,
                                &drawnRightBase, &drawnLeftEnd, &drawnRightEnd);
    drawMonoFrameSegment(p, q, monoPen, leftBase, leftEnd, drawnLeftBase, drawnLeftEnd);
    rightBase = leftBase;
    rightEnd = leftEnd;
    drawnRightBase = drawnLeftBase;
    drawnRightEnd = drawnLeftEnd;
}

// The trace's segment between two centres.
void joinCentres(const Vec3f& p, const Vec3f& q) {
    if (withoutGlasses())
        drawMonoSegment(p, q);
    else
        drawStereoSegment(p, q);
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
    if (AppState.movingMarksShown) eraseTrihedronMarks();
    setRasterMode(kXorDraw);
    const int i = spaceIndexAtScrollPos();
    const SpaceSample& s = spaceSampleAt(i);
    if (s.speed > 0 && s.kappa > 0) {
        const Vec3f p = positionOf(s);
        const Vec3f ends[3] = {p + tangentOf(s), p + normalOf(s), p + binormalOf(s)};
        ConstructionMarksRecord& m = AppState.constructionMarks;
        AppState.marksWithoutGlasses = withoutGlasses();
        for (int k = 0; k < 3; ++k)
            drawMark(p, ends[k], trihedronPen(k), m.leftBase, m.rightBase, m.leftEnds[k],
                     m.rightEnds[k], m.drawn.leftBase, m.drawn.rightBase, m.drawn.leftEnds[k],
                     m.drawn.rightEnds[k]);
        AppState.movingMarksShown = true;
    } else {
        AppState.movingMarksShown = false;
    }
    setCopyMode();
    writeSpaceReadouts(i);
}

bool sphereCentre(int i, Vec3f& centre) {
    if (i < 0 || i >= SampleStore.spaceCount) return false;
    const SpaceSample& s = spaceSampleAt(i);
    if (!(s.speed > 0.000001L && s.kappa > 0.000001L && std::fabs(s.tau) > 0.000001L)) return false;
    const SpaceSample& next = spaceSampleAt(i + 1);
    const Extended dt = static_cast<Extended>(next.t) - s.t;
    if (dt == 0) return false; // two samples at one parameter: the derivative of kappa is undefined
    const Vec3f b = binormalOf(s);
    const Extended kappa = s.kappa;
    const Extended dKappa = (static_cast<Extended>(next.kappa) - kappa) / dt;
    // (d rho / ds) / tau with rho = 1/kappa: dividing by the speed turns the derivative over
    // the parameter into the derivative over arc length.
    // A curve from Cur(t) and Tor(t) turns its binormal toward +N for a positive torsion
    // (B' = Tor N), the opposite of the torsion the parametric samples hold: its stored
    // torsion enters with the other sign, or the centre would be mirrored in the osculating
    // plane.
    const Extended tau = AppState.shownKind == kSpaceCurvatureTorsion ? -s.tau : s.tau;
    const Extended m = -dKappa / (kappa * kappa * tau * s.speed);
    centre = {static_cast<float>((s.nx / kappa + s.x) + m * b.x),
              static_cast<float>((s.ny / kappa + s.y) + m * b.y),
              static_cast<float>((s.nz / kappa + s.z) + m * b.z)};
    return true;
}

// The trace is extended before the new mark is drawn: a trace drawn in copy mode over an XOR
// mark would be XOR-ed away with the mark at the next step and leave stray pixels.
void drawSphereCentresStep() {
    if (AppState.spaceImplicit) return;
    setRasterMode(kXorDraw);
    if (AppState.centreMarkShown) eraseSphereMark();
    const int i = spaceIndexAtScrollPos();
    if (AppState.freshStart) {
        AppState.traceHigh = i;
        AppState.traceLow = i;
        AppState.traceStart = i;
        AppState.freshStart = false;
    }
    // The centres of consecutive samples are joined wherever both exist.
    extendTrace<Vec3f>(
        i, [](int j, Vec3f& c, bool&) { return sphereCentre(j, c); },
        [](bool, bool) { return true; }, joinCentres);
    Vec3f centre;
    AppState.centreMarkShown = sphereCentre(i, centre);
    if (AppState.centreMarkShown) {
        writeSpaceReadouts(i);
        setRasterMode(kXorDraw);
        ConstructionMarksRecord& m = AppState.constructionMarks;
        AppState.marksWithoutGlasses = withoutGlasses();
        drawMark(positionOf(spaceSampleAt(i)), centre, Colour::Grey, m.sphereLeftBase,
                 m.sphereRightBase, m.sphereLeftEnd, m.sphereRightEnd, m.drawn.sphereLeftBase,
                 m.drawn.sphereRightBase, m.drawn.sphereLeftEnd, m.drawn.sphereRightEnd);
    }
    setRasterMode(kXorDraw);
}

void eraseTrihedron() {
    if (AppState.movingMarksShown) eraseTrihedronMarks();
    clearReadouts();
    AppState.movingMarksShown = false;
    setCopyMode();
    AppState.freshStart = true;
}

void eraseSphereCentres() {
    if (AppState.centreMarkShown) eraseSphereMark();
    setCopyMode();
    clearReadouts();
    // Only a step of this action can have drawn a trace (it cleared freshStart). Without one
    // the picture is unchanged, and redrawing would raise message 128 on releasing the
    // scrollbar with no curve computed, or put the space view over a plane curve shown.
    if (!AppState.freshStart) drawSpaceView();
    AppState.centreMarkShown = false;
    AppState.freshStart = true;
}

void redrawTrihedron() {
    if (AppState.movingMarksShown) eraseTrihedronMarks(); // XOR: drawn on again
    setRasterMode(kXorDraw);
}

void redrawSphereCentres() {
    if (!AppState.freshStart)
        redrawTrace<Vec3f>([](int j, Vec3f& c, bool&) { return sphereCentre(j, c); },
                           [](bool, bool) { return true; }, joinCentres);
    if (AppState.centreMarkShown) eraseSphereMark(); // XOR: drawn on again
    setRasterMode(kXorDraw);
}
