#include "platform/convert.h"
#include "view/fit/fit.h"

#include <cmath>

void centrePlaneView() {
    const PlaneBounds& b = AppState.planeBounds;
    const Rect32& v = AppState.viewRect;
    const Extended s = AppState.planeScale;
    AppState.planeOffsetX =
        ((static_cast<Extended>(v.right) + v.left) - (static_cast<Extended>(b.xMax) + b.xMin) * s) /
        2;
    AppState.planeOffsetY =
        ((static_cast<Extended>(v.bottom) + v.top) + (static_cast<Extended>(b.yMax) + b.yMin) * s) /
        2;
}

// The isotropic fit: S is the smaller of W / width and H / height of the box. The figure is
// refused (figureOk false) when one axis would be stretched more than ten times the other,
// and also when either ratio is not a number (a box infinite or empty on both axes), which
// would otherwise map every point to the same pixel. The transform is computed in any case.
void setPlaneView() {
    ++AppState.viewFits;
    AppState.figureOk = true;
    const PlaneBounds& b = AppState.planeBounds;
    const Rect32& v = AppState.viewRect;
    const Extended w = static_cast<Extended>(v.right) - v.left;
    const Extended h = static_cast<Extended>(v.bottom) - v.top;
    const Extended sx = w / (static_cast<Extended>(b.xMax) - b.xMin);
    const Extended sy = h / (static_cast<Extended>(b.yMax) - b.yMin);
    if (!(std::fabs(sx / sy) <= 10) || !(std::fabs(sy / sx) <= 10)) AppState.figureOk = false;
    AppState.planeScale = sx > sy ? sy : sx;
    centrePlaneView();
}

ScreenPoint mapPlanePoint(float x, float y) {
    const Extended s = AppState.planeScale;
    return {platform::roundSaturate(s * x + AppState.planeOffsetX),
            platform::roundSaturate(AppState.planeOffsetY - s * y)};
}
