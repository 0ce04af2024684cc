#include "store/finish.h"

#include "state/state.h"
#include "store/store.h"
#include "view/fit/fit.h"

#include <cmath>

namespace {
// Lowers `lo` to v when v is smaller and raises `hi` when v is larger.
inline void merge(float v, float& lo, float& hi) {
    if (v < lo) lo = v;
    if (v > hi) hi = v;
}
// Grows [lo, hi] so that it contains [from, to].
inline void widenTo(float from, float to, float& lo, float& hi) {
    if (lo > from) lo = from;
    if (hi < to) hi = to;
}
} // namespace

void finishPlaneCurve(bool widen) {
    AppState.figureOk = true;
    PlaneBounds& b = AppState.planeBounds;
    if (!AppState.planeImplicit) {
        for (int i = 0; i <= SampleStore.planeCount; ++i) {
            const PlaneSample& p = planeSampleAt(i);
            // A far point (a coordinate that overflowed, or NaN) is not drawn, so it must not
            // stretch the box either: one infinity would make the whole transform NaN.
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
            merge(p.x, b.xMin, b.xMax);
            merge(p.y, b.yMin, b.yMax);
        }
    }
    if (widen) {
        widenTo(-1.05f, 1.05f, b.xMin, b.xMax);
        widenTo(-1.05f, 1.05f, b.yMin, b.yMax);
    }
    setPlaneView();
}

void finishSpaceCurve(bool widen) {
    AppState.figureOk = true;
    SpaceBounds& b = AppState.spaceBounds;
    if (!AppState.spaceImplicit) {
        for (int i = 0; i <= SampleStore.spaceCount; ++i) {
            const SpaceSample& p = spaceSampleAt(i);
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
            merge(p.x, b.xMin, b.xMax);
            merge(p.y, b.yMin, b.yMax);
            merge(p.z, b.zMin, b.zMax);
        }
    }
    if (widen) {
        widenTo(0.0f, 2.0f, b.xMin, b.xMax);
        widenTo(0.0f, 2.0f, b.yMin, b.yMax);
        widenTo(0.0f, 2.0f, b.zMin, b.zMax);
    }
    setSpaceView();
}
