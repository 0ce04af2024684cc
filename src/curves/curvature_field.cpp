// The plane curve in a curvature field: the plane integrator with the curvature taken at the
// position, from a picked start point and direction.
#include "curves/curvature.h"
#include "curves/planestep.h"

#include "state/state.h"
#include "store/finish.h"
#include "store/store.h"

void integrateCurvatureField(const CompiledFormula& cur, Extended startX, Extended startY,
                             Extended directionX, Extended directionY, Extended t1) {
    AppState.planeImplicit = false;
    resetPlaneStore();
    const CurvatureSource source{cur, true};

    // Sample 0 holds the start as singles; the integration starts from those values.
    PlaneSample& first = planeSampleAt(0);
    first = PlaneSample{};
    first.x = toSingle(startX);
    first.y = toSingle(startY);
    first.k = toSingle(source.at(0, first.x, first.y));
    const Extended length = norm(Vec2{directionX, directionY});
    if (length > 0) {
        first.tx = toSingle(directionX / length);
        first.ty = toSingle(directionY / length);
    } else {
        first.tx = 1; // a direction of no length: along +x rather than a tangent of NaNs
    }
    tracePlaneCurve(source, {first.x, first.y, first.tx, first.ty}, t1);
    finishPlaneCurve(true);
}
