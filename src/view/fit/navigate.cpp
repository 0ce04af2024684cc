#include "view/fit/navigate.h"

#include "view/fit/fit.h"

#include <cmath>

namespace {

bool finite(Extended v) {
    return std::isfinite(v);
}

// Whether the plane transform (s, x0, y0) stays inside the arithmetic of the view: a scale in
// kMinPlaneScale..kMaxPlaneScale and finite offsets.
bool planeTransformInRange(Extended s, Extended x0, Extended y0) {
    return finite(s) && s >= kMinPlaneScale && s <= kMaxPlaneScale && finite(x0) && finite(y0);
}

} // namespace

bool zoomPlaneView(Extended factor, Extended atX, Extended atY) {
    if (!(factor > 0) || !finite(factor) || !finite(atX) || !finite(atY)) return false;
    const Extended s = AppState.planeScale * factor;
    // The world point w under (atX, atY) satisfies at = S*w + X0; after the zoom
    // at = S*f*w + X0', so X0' = at - (at - X0)*f (and the same downward for y).
    const Extended x0 = atX - (atX - AppState.planeOffsetX) * factor;
    const Extended y0 = atY - (atY - AppState.planeOffsetY) * factor;
    if (!planeTransformInRange(s, x0, y0)) return false;
    AppState.planeScale = s;
    AppState.planeOffsetX = x0;
    AppState.planeOffsetY = y0;
    return true;
}

bool panPlaneView(Extended dx, Extended dy) {
    const Extended x0 = AppState.planeOffsetX + dx, y0 = AppState.planeOffsetY + dy;
    if (!finite(x0) || !finite(y0)) return false;
    AppState.planeOffsetX = x0;
    AppState.planeOffsetY = y0;
    return true;
}

void scalePlaneViewAboutCentre(Extended f) {
    const Extended x0 = AppState.planeOffsetX, y0 = AppState.planeOffsetY;
    centrePlaneView();
    const bool centred = AppState.planeOffsetX == x0 && AppState.planeOffsetY == y0;
    AppState.planeOffsetX = x0;
    AppState.planeOffsetY = y0;
    if (centred) {
        // The fitted view, or one only rescaled: the box centred again after the new scale,
        // exactly as the rescale of the fitted transform has always done.
        AppState.planeScale *= f;
        centrePlaneView();
        return;
    }
    const Rect32& v = AppState.viewRect;
    const Extended xc = (static_cast<Extended>(v.right) + v.left) / 2;
    const Extended yc = (static_cast<Extended>(v.bottom) + v.top) / 2;
    AppState.planeScale *= f;
    AppState.planeOffsetX = xc - (xc - x0) * f;
    AppState.planeOffsetY = yc - (yc - y0) * f;
}

void resetPlaneView() {
    const bool ok = AppState.figureOk;
    setPlaneView();
    AppState.figureOk = ok;
}

Vec2 planeWorldPoint(Extended sx, Extended sy) {
    const Extended s = AppState.planeScale;
    return {(sx - AppState.planeOffsetX) / s, (AppState.planeOffsetY - sy) / s};
}

int planeCoordinateDecimals(double ratio) {
    const Extended perDevicePixel = AppState.planeScale * (ratio > 1 ? ratio : 1);
    int d = 2;
    if (!finite(perDevicePixel) || !(perDevicePixel > 0)) return d;
    // 10^-d at most one device pixel, 1 / perDevicePixel world units.
    Extended step = 0.01L;
    while (step * perDevicePixel > 1 && d < 4900) {
        step /= 10;
        ++d;
    }
    return d;
}

namespace {

// v turned by `angle` about the unit axis u (right-handed).
Vec3 rotated(const Vec3& v, const Vec3& u, Extended c, Extended s) {
    return c * v + s * cross(u, v) + ((1 - c) * dot(u, v)) * u;
}

// Turns the projection so that the picture shows every point P as the old projection showed
// centre + M(P - centre), M the turn by `angle` about the unit axis u: each axis v of the
// projection becomes M^T v (v turned by -angle), and each eye's offset -v.eye takes up the
// change of v.centre, so the centre projects where it did.
void turnProjection(const Vec3& centre, const Vec3& u, Extended angle) {
    SpaceProjectionRecord& pr = AppState.spaceProjection;
    const Extended c = std::cos(angle), s = -std::sin(angle);
    const Vec3 a = rotated(pr.depthAxis, u, c, s);
    const Vec3 b = rotated(pr.rightAxis, u, c, s);
    const Vec3 d = rotated(pr.downAxis, u, c, s);
    const Extended da = dot(pr.depthAxis, centre) - dot(a, centre);
    const Extended db = dot(pr.rightAxis, centre) - dot(b, centre);
    const Extended dd = dot(pr.downAxis, centre) - dot(d, centre);
    pr.depthAxis = a;
    pr.rightAxis = b;
    pr.downAxis = d;
    for (int e = 0; e < 3; ++e) {
        pr.depthOffset[e] += da;
        pr.rightOffset[e] += db;
        pr.downOffset[e] += dd;
    }
}

Vec3 unit(const Vec3& v) {
    const Extended n = norm(v);
    return n > 0 && finite(n) ? v / n : Vec3{};
}

} // namespace

void turnSpaceView(Extended across, Extended upDown) {
    const SpaceBounds& b = AppState.spaceBounds;
    const Vec3 centre{(static_cast<Extended>(b.xMax) + b.xMin) / 2,
                      (static_cast<Extended>(b.yMax) + b.yMin) / 2,
                      (static_cast<Extended>(b.zMax) + b.zMin) / 2};
    if (!finite(centre.x) || !finite(centre.y) || !finite(centre.z)) return;
    const SpaceProjectionRecord& pr = AppState.spaceProjection;
    // The screen's axes as the projection in force sees them: the down axis c and the right
    // axis b. Turning about -c by a positive angle carries the near side (along a) to the
    // right, since (-c) x a = b; turning about b carries it down, since b x a = c.
    if (across != 0 && finite(across)) {
        const Vec3 down = unit(pr.downAxis);
        turnProjection(centre, Vec3{-down.x, -down.y, -down.z}, across);
    }
    if (upDown != 0 && finite(upDown)) turnProjection(centre, unit(pr.rightAxis), upDown);
}

void resetSpaceView() {
    setSpaceView();
}
