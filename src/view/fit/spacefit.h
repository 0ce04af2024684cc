// The stereo projection of space pictures: two eyes 0.02 radian to either side of a central
// eye that looks at the centre of the curve's box from far out and above. setSpaceView (fit.h)
// fills AppState.spaceProjection from AppState.spaceBounds and AppState.viewRect; the space
// view and the space constructions project through it. No Qt here.
#pragma once

#include "state/state.h"

#include <cmath>
#include <cstdint>
#include <limits>

// Indices of the per-eye values. The central eye's values are kept as well, computed in the
// same way, so that the fit can be checked against the eye it was made for.
constexpr int kLeftEye = 0;
constexpr int kRightEye = 1;
constexpr int kCentralEye = 2;

// The unrounded screen position of a space point for one eye:
// d = eyeNumerator / (a.P + depthOffset), x = d*(b.P + rightOffset) + screenX0,
// y = d*(c.P + downOffset) + screenY0. A point in the plane of the eye (zero denominator)
// lies at (+inf, +inf).
void projectEyeExact(int eye, float x, float y, float z, Extended& sx, Extended& sy);

// Where a point that is not finite projects: a far point, so that nothing is drawn to it.
constexpr ScreenPoint kNowhere{INT32_MAX, INT32_MAX};

// The unrounded screen point of projectEyeExact, or kNowhere where it is not finite: what the
// views draw, so that the surface rounds it to its own device pixels.
ScreenPointF projectEyeF(int eye, const Vec3f& p);
namespace spaceprojection {

// The parts of a projection that are the same for every eye: the point on the three axes.
struct AxisDots {
    Extended depth, right, down;
};

inline AxisDots axisDots(float x, float y, float z) {
    const SpaceProjectionRecord& pr = AppState.spaceProjection;
    const Vec3 p{x, y, z};
    return {dot(pr.depthAxis, p), dot(pr.rightAxis, p), dot(pr.downAxis, p)};
}

inline void projectDots(int eye, const AxisDots& dots, Extended& sx, Extended& sy) {
    const SpaceProjectionRecord& pr = AppState.spaceProjection;
    const Extended denominator = dots.depth + pr.depthOffset[eye];
    if (denominator == 0) {
        sx = sy = std::numeric_limits<Extended>::infinity();
        return;
    }
    const Extended d = pr.eyeNumerator[eye] / denominator;
    sx = d * (dots.right + pr.rightOffset[eye]) + pr.screenX0[eye];
    sy = d * (dots.down + pr.downOffset[eye]) + pr.screenY0[eye];
}

} // namespace spaceprojection

// projectEyeExact for the left and the right eye at once, with the same values: the parts that
// do not depend on the eye are worked out once. Inline, so that a picture that projects
// thousands of points keeps them in registers.
inline void projectBothEyesExact(const Vec3f& p, Extended& lx, Extended& ly, Extended& rx,
                                 Extended& ry) {
    const spaceprojection::AxisDots dots = spaceprojection::axisDots(p.x, p.y, p.z);
    spaceprojection::projectDots(kLeftEye, dots, lx, ly);
    spaceprojection::projectDots(kRightEye, dots, rx, ry);
}

// The same, rounded halves to even and saturated to 32 bits (never cut to 16 bits). A point
// whose projection is not finite (a NaN or infinite coordinate, or a point in the plane of the
// eye) is kNowhere.
ScreenPoint projectEye(int eye, float x, float y, float z);
inline ScreenPoint projectEye(int eye, const Vec3f& p) {
    return projectEye(eye, p.x, p.y, p.z);
}
inline ScreenPoint projectLeft(const Vec3f& p) {
    return projectEye(kLeftEye, p);
}
inline ScreenPoint projectRight(const Vec3f& p) {
    return projectEye(kRightEye, p);
}
