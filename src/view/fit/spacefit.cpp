#include "view/fit/spacefit.h"

#include "platform/convert.h"
#include "view/fit/fit.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr Extended kQuarterPi = std::numbers::pi_v<Extended> / 4;

// The turn of the central eye about the vertical through the box centre: the mean of the
// direction of the box's horizontal diagonal and pi/4, pushed 0.15 radian away from pi/4
// so that the view never looks straight along the diagonal of a square box.
Extended azimuth(Extended rx, Extended ry) {
    Extended slope;
    if (rx != 0)
        slope = std::atan(ry / rx);
    else if (ry != 0)
        slope = std::copysign(2 * kQuarterPi, ry); // the limit of arctan(Ry / Rx)
    else
        slope = kQuarterPi; // no horizontal extent at all: treated as equal ranges
    Extended alpha = (slope + kQuarterPi) / 2;
    if (std::fabs(alpha - kQuarterPi) < 0.15L) alpha = kQuarterPi + 0.15L;
    return alpha;
}

} // namespace

void setSpaceView() {
    ++AppState.viewFits;
    const SpaceBounds& bounds = AppState.spaceBounds;
    Extended lo[3] = {bounds.xMin, bounds.yMin, bounds.zMin};
    Extended hi[3] = {bounds.xMax, bounds.yMax, bounds.zMax};
    if (lo[0] == hi[0] && lo[1] == hi[1] && lo[2] == hi[2]) {
        // A box that is a single point has no size to fit and no distance to look from: it is
        // viewed as the unit cube around that point.
        for (int k = 0; k < 3; ++k) {
            lo[k] -= 0.5L;
            hi[k] += 0.5L;
        }
    }
    const Vec3 range{hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
    const Vec3 centre{(hi[0] + lo[0]) / 2, (hi[1] + lo[1]) / 2, (hi[2] + lo[2]) / 2};

    const Extended dist = 5 * std::sqrt(dot(range, range));
    const Extended alpha = azimuth(range.x, range.y);

    // The central eye, far out along the azimuth and raised above the box, and the two eyes
    // turned by -0.02 (left) and +0.02 (right) radian about the vertical through the centre.
    const Vec3 eye{centre.x + dist * std::cos(alpha), centre.y + dist * std::sin(alpha),
                   centre.z + range.z + 0.4L * dist};
    const Extended c2 = std::cos(0.02L), s2 = std::sin(0.02L);
    const Extended ex = eye.x - centre.x, ey = eye.y - centre.y;
    Vec3 eyes[3];
    eyes[kLeftEye] = {centre.x + ex * c2 + ey * s2, centre.y - ex * s2 + ey * c2, eye.z};
    eyes[kRightEye] = {centre.x + ex * c2 - ey * s2, centre.y + ex * s2 + ey * c2, eye.z};
    eyes[kCentralEye] = eye;

    // The target point, on the line from the eye through the centre, beyond the centre.
    const Vec3 target{1.6L * centre.x - 0.6L * eye.x, 1.6L * centre.y - 0.6L * eye.y,
                      1.6L * centre.z - 0.6L * eye.z};
    const Vec3 toEye = eye - target;
    const Extended len = std::sqrt(dot(toEye, toEye));
    const Vec3 a = (1 / len) * toEye;
    const Extended h = std::sqrt(a.x * a.x + a.y * a.y);
    // A direction with no horizontal part leaves "to the right" undefined: the right is then
    // taken square to the azimuth.
    const Vec3 b = h > 0 ? Vec3{-a.y / h, a.x / h, 0} : Vec3{-std::sin(alpha), std::cos(alpha), 0};
    const Vec3 c = cross(b, a);

    // Fit the eight corners of the box, as the central eye sees them, into the view.
    Extended maxU = 0, maxV = 0;
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 p{(corner & 1) ? hi[0] : lo[0], (corner & 2) ? hi[1] : lo[1],
                     (corner & 4) ? hi[2] : lo[2]};
        const Extended d = len / (dot(a, eye) - dot(a, p));
        const Extended u = std::fabs(d * (dot(b, p) - dot(b, eye)));
        const Extended v = std::fabs(d * (dot(c, p) - dot(c, eye)));
        if (u > maxU) maxU = u;
        if (v > maxV) maxV = v;
    }
    const Rect32& view = AppState.viewRect;
    const Extended w = static_cast<Extended>(view.right) - view.left;
    const Extended ht = static_cast<Extended>(view.bottom) - view.top;
    Extended scale;
    if (maxU > 0 && maxV > 0) {
        const Extended sx = w / (2 * maxU), sy = ht / (2 * maxV);
        scale = sx > sy ? sy : sx;
    } else if (maxV > 0) { // no width on screen (a vertical box): only the height limits
        scale = ht / (2 * maxV);
    } else if (maxU > 0) {
        scale = w / (2 * maxU);
    } else {
        scale = 1;
    }

    SpaceProjectionRecord& pr = AppState.spaceProjection;
    pr.depthAxis = a;
    pr.rightAxis = scale * b;
    pr.downAxis = scale * c;
    const Extended xc = (static_cast<Extended>(view.right) + view.left) / 2;
    const Extended yc = (static_cast<Extended>(view.bottom) + view.top) / 2;
    for (int e = 0; e < 3; ++e) {
        pr.depthOffset[e] = -dot(a, eyes[e]);
        pr.eyeNumerator[e] = dot(a, target) - dot(a, eyes[e]);
        pr.rightOffset[e] = -dot(pr.rightAxis, eyes[e]);
        pr.downOffset[e] = -dot(pr.downAxis, eyes[e]);
        pr.screenX0[e] = xc - pr.rightOffset[e] - dot(pr.rightAxis, target);
        pr.screenY0[e] = yc - pr.downOffset[e] - dot(pr.downAxis, target);
    }
}

void projectEyeExact(int eye, float x, float y, float z, Extended& sx, Extended& sy) {
    spaceprojection::projectDots(eye, spaceprojection::axisDots(x, y, z), sx, sy);
}

ScreenPointF projectEyeF(int eye, const Vec3f& p) {
    Extended sx, sy;
    projectEyeExact(eye, p.x, p.y, p.z, sx, sy);
    if (!std::isfinite(sx) || !std::isfinite(sy)) return kNowhere;
    return {sx, sy};
}

ScreenPoint projectEye(int eye, float x, float y, float z) {
    const ScreenPointF f = projectEyeF(eye, {x, y, z});
    return {platform::roundSaturate(f.x), platform::roundSaturate(f.y)};
}
