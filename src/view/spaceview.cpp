#include "view/spaceview.h"

#include "view/pullin.h"

#include "platform/convert.h"
#include "platform/surface.h"
#include "state/errors.h"
#include "store/store.h"
#include "view/drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

bool isNear(ScreenPoint s) {
    return std::llabs(s.x) < kFarPixels && std::llabs(s.y) < kFarPixels;
}

// A point projected for one eye: unrounded, as drawn, and rounded, as tested for being far.
struct Projected {
    ScreenPointF exact;
    ScreenPoint rounded;
};

Projected project(int eye, const Vec3f& p) {
    const ScreenPointF f = projectEyeF(eye, p);
    return {f, {platform::roundSaturate(f.x), platform::roundSaturate(f.y)}};
}

// The stereo segment from points already projected for both eyes.
void drawProjectedStereoSegment(const Projected& lp, const Projected& lq, const Projected& rp,
                                const Projected& rq) {
    setCopyMode();
    if (AppState.drawDC && isNear(lp.rounded) && isNear(lq.rounded)) {
        selectPen(Colour::LightCyan);
        drawLine(AppState.drawDC, lp.exact, lq.exact);
    }
    if (AppState.drawDC && isNear(rp.rounded) && isNear(rq.rounded)) {
        selectPen(Colour::LightRed);
        drawLine(AppState.drawDC, rp.exact, rq.exact);
    }
    setRasterMode(kXorDraw);
}

} // namespace

void drawStereoSegment(const Vec3f& p, const Vec3f& q) {
    drawProjectedStereoSegment(project(kLeftEye, p), project(kLeftEye, q), project(kRightEye, p),
                               project(kRightEye, q));
}

namespace {

// One eye of a frame segment: the base is the projection of P; the end is that of Q, pulled in
// when it is far. When P or Q has no finite image the segment is left out for this eye: the end
// is the base, so that drawing the saved points again draws nothing either.
// The drawn points are the unrounded ones, and a pulled-in end its rounded point.
void frameEye(int eye, const Vec3f& p, const Vec3f& q, ScreenPoint& base, ScreenPoint& end,
              ScreenPointF& drawnBase, ScreenPointF& drawnEnd) {
    Extended px, py, qx, qy;
    projectEyeExact(eye, p.x, p.y, p.z, px, py);
    projectEyeExact(eye, q.x, q.y, q.z, qx, qy);
    const Projected b = project(eye, p);
    base = b.rounded;
    drawnBase = b.exact;
    drawnEnd = b.exact;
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

} // namespace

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

    // For an implicit curve the field t is the tracer's pen flag: a sample whose flag is not
    // above 0 starts a new piece. Each sample is projected once: it ends one segment and
    // starts the next. A position that is not finite (a loaded file may hold one) projects to
    // a far point, so no segment runs to it.
    const Vec3f first = positionOf(spaceSampleAt(0));
    Projected left = project(kLeftEye, first), right = project(kRightEye, first);
    for (int i = 1; i <= SampleStore.spaceCount; ++i) {
        const Vec3f q = positionOf(spaceSampleAt(i));
        const Projected nextLeft = project(kLeftEye, q), nextRight = project(kRightEye, q);
        if (spaceSampleAt(i).t > 0 || !AppState.spaceImplicit)
            drawProjectedStereoSegment(left, nextLeft, right, nextRight);
        left = nextLeft;
        right = nextRight;
    }

    const Vec3f origin{0, 0, 0};
    drawStereoSegment(origin, {1.5f, 0, 0});
    drawStereoSegment(origin, {0, 1.5f, 0});
    drawStereoSegment(origin, {0, 0, 1.5f});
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
