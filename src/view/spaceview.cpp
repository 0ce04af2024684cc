#include "view/spaceview.h"

#include "view/pullin.h"

#include "platform/convert.h"
#include "platform/surface.h"
#include "state/errors.h"
#include "store/store.h"
#include "view/constructions.h"
#include "view/drawing.h"
#include "view/spacemono.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Whether a coordinate rounded halves to even lies nearer than kFarPixels, without rounding it:
// rint(v) reaches kFarPixels, an even number, from kFarPixels - 0.5 on.
static_assert(kFarPixels % 2 == 0);
bool isNearCoordinate(Extended v) {
    return std::fabs(v) < kFarPixels - 0.5L;
}

// A point projected for one eye: whether it is near enough to be drawn to (both coordinates,
// rounded, nearer than kFarPixels; a coordinate that is not finite is far, as the kNowhere of
// projectEyeF is), and, when it is, its device pixel on the drawing area. Each point is
// rounded once however many segments it belongs to. A vector picture takes the unrounded
// point instead.
struct EyePoint {
    platform::Surface::DevicePoint at;
    ScreenPointF exact;
    bool near = false;
};

EyePoint locate(const platform::Surface* s, bool vector, Extended x, Extended y) {
    EyePoint e;
    e.near = isNearCoordinate(x) && isNearCoordinate(y);
    if (!e.near || !s) return e;
    if (vector)
        e.exact = {x, y};
    else
        e.at = s->devicePointWithin(x, y);
    return e;
}

// One eye's image of a stereo segment, in the raster mode in force.
void joinEye(Colour c, bool vector, const EyePoint& p, const EyePoint& q) {
    platform::Surface* s = AppState.drawDC;
    if (!s || !p.near || !q.near) return;
    selectPen(c);
    if (vector) return drawLine(s, p.exact, q.exact);
    s->moveTo(p.at);
    s->lineTo(q.at);
}

// A space point projected and located for both eyes.
struct StereoPoint {
    EyePoint left, right;
};

StereoPoint locateStereo(const Vec3f& p, bool vector) {
    Extended lx, ly, rx, ry;
    projectBothEyesExact(p, lx, ly, rx, ry);
    return {locate(AppState.drawDC, vector, lx, ly), locate(AppState.drawDC, vector, rx, ry)};
}

// The stereo segment between points already located, in copy mode: the left eye's image,
// then the right eye's.
void joinStereo(const StereoPoint& p, const StereoPoint& q, bool vector) {
    joinEye(Colour::LightCyan, vector, p.left, q.left);
    joinEye(Colour::LightRed, vector, p.right, q.right);
}

bool drawsVectors() {
    return AppState.drawDC && AppState.drawDC->vectorSink();
}

} // namespace

void drawStereoSegment(const Vec3f& p, const Vec3f& q) {
    const bool vector = drawsVectors();
    const StereoPoint a = locateStereo(p, vector), b = locateStereo(q, vector);
    setCopyMode();
    joinStereo(a, b, vector);
    setRasterMode(kXorDraw);
}

void frameEye(int eye, const Vec3f& p, const Vec3f& q, ScreenPoint& base, ScreenPoint& end,
              ScreenPointF& drawnBase, ScreenPointF& drawnEnd) {
    Extended px, py, qx, qy;
    projectEyeExact(eye, p.x, p.y, p.z, px, py);
    projectEyeExact(eye, q.x, q.y, q.z, qx, qy);
    const ScreenPointF b =
        std::isfinite(px) && std::isfinite(py) ? ScreenPointF{px, py} : ScreenPointF(kNowhere);
    base = {platform::roundSaturate(b.x), platform::roundSaturate(b.y)};
    drawnBase = b;
    drawnEnd = b;
    if (!std::isfinite(px) || !std::isfinite(py) || !std::isfinite(qx) || !std::isfinite(qy)) {
        end = base;
        return;
    }
    end = pullInEnd(base, qx, qy);
    if (end == ScreenPoint{platform::roundSaturate(qx), platform::roundSaturate(qy)})
        drawnEnd = {qx, qy};
    else if (!(end == base))
        drawnEnd = end;
}

void drawFrameSegment(const Vec3f& p, const Vec3f& q, ScreenPoint& leftBase, ScreenPoint& rightBase,
                      ScreenPoint& leftEnd, ScreenPoint& rightEnd, ScreenPointF* drawnLeftBase,
                      ScreenPointF* drawnRightBase, ScreenPointF* drawnLeftEnd,
                      ScreenPointF* drawnRightEnd) {
    ScreenPointF lb, rb, le, re;
    frameEye(kLeftEye, p, q, leftBase, leftEnd, lb, le);
    frameEye(kRightEye, p, q, rightBase, rightEnd, rb, re);
    if (drawnLeftBase) *drawnLeftBase = lb;
    if (drawnRightBase) *drawnRightBase = rb;
    if (drawnLeftEnd) *drawnLeftEnd = le;
    if (drawnRightEnd) *drawnRightEnd = re;
    if (AppState.drawDC) drawStereoMark(lb, le, rb, re);
}

void drawStereoMark(ScreenPointF leftBase, ScreenPointF leftEnd, ScreenPointF rightBase,
                    ScreenPointF rightEnd) {
    selectPen(Colour::DarkRed);
    drawLine(AppState.drawDC, leftBase, leftEnd);
    selectPen(Colour::Teal);
    drawLine(AppState.drawDC, rightBase, rightEnd);
}

void drawSpaceView() {
    checkKeptConstruction();
    // The field is always cleared with the black pen, so that the same curve always gives the
    // same picture whatever pen the last mark left selected.
    selectPen(Colour::Black);
    if (!AppState.figureOk) {
        clearDrawArea();
        showError(kDisproportionate);
        AppState.curveDrawn = false;
        return;
    }
    if (AppState.overflowCount[1] > 5) {
        clearDrawArea();
        showError(kTooManyOverflows);
        AppState.curveDrawn = false;
        return;
    }
    setCopyMode();
    clearDrawArea();
    setRasterMode(kXorDraw);
    if (withoutGlasses()) {
        drawMonoCurveAndAxes();
        drawKeptConstruction();
        return;
    }
    selectStroke(platform::Stroke::Curve);

    // For an implicit curve the field t is the tracer's pen flag: a sample whose flag is not
    // above 0 starts a new piece. Each sample is projected and located once: it ends one
    // segment and starts the next. A position that is not finite (a loaded file may hold one)
    // projects to a far point, so no segment runs to it. The segments are drawn in copy mode,
    // each the left eye's and then the right eye's.
    const bool vector = drawsVectors();
    StereoPoint ends[2] = {locateStereo(positionOf(spaceSampleAt(0)), vector), {}};
    setCopyMode();
    for (int i = 1; i <= SampleStore.spaceCount; ++i) {
        const SpaceSample& sample = spaceSampleAt(i);
        const StereoPoint& last = ends[(i - 1) & 1];
        StereoPoint& next = ends[i & 1];
        next = locateStereo(positionOf(sample), vector);
        if (sample.t > 0 || !AppState.spaceImplicit) joinStereo(last, next, vector);
    }
    setRasterMode(kXorDraw);

    selectStroke(platform::Stroke::Axis);
    const Vec3f origin{0, 0, 0};
    drawStereoSegment(origin, {1.5f, 0, 0});
    drawStereoSegment(origin, {0, 1.5f, 0});
    drawStereoSegment(origin, {0, 0, 1.5f});
    selectStroke(platform::Stroke::Mark);
    if (AppState.viewOptions.axisNumbers) drawStereoAxisNames();
    drawKeptConstruction();
}

void rescaleSpaceView(Extended f) {
    SpaceProjectionRecord& pr = AppState.spaceProjection;
    for (Vec3* axis : {&pr.rightAxis, &pr.downAxis}) {
        axis->x *= f;
        axis->y *= f;
        axis->z *= f;
    }
    const Rect32& view = AppState.viewRect;
    const Extended xc = (static_cast<Extended>(view.right) + view.left) / 2;
    const Extended yc = (static_cast<Extended>(view.bottom) + view.top) / 2;
    for (int e = 0; e < 3; ++e) {
        // The offsets are -b.eye and -c.eye of the axes just scaled, so they scale with them;
        // kept unscaled they would shift each eye's image by its own amount and part the two
        // images at the target point.
        pr.rightOffset[e] *= f;
        pr.downOffset[e] *= f;
        pr.screenX0[e] = xc + (pr.screenX0[e] - xc) * f;
        pr.screenY0[e] = yc + (pr.screenY0[e] - yc) * f;
    }
    drawSpaceView();
}
