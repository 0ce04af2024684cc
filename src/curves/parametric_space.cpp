// The space parametric generator.
#include "curves/parametric.h"

#include "formula/fast.h"
#include "state/basics.h"
#include "state/state.h"
#include "store/finish.h"
#include "store/store.h"

#include <cmath>

namespace {

struct SpaceFormulas {
    const CompiledFormula& x;
    const CompiledFormula& y;
    const CompiledFormula& z;
};

// The curve's point at t: the three formulas with t bound to the value, y and z to 0.
inline Vec3 pointAt(const SpaceFormulas& f, Extended t) {
    Vec3 p;
    p.x = evaluateT(f.x, t);
    p.y = evaluateT(f.y, t);
    p.z = evaluateT(f.z, t);
    return p;
}

// Computes the sample at t with offset h into `rec` from four points spaced h apart and
// centred on t; returns the speed |r'|.
Extended sampleSpaceAt(const SpaceFormulas& f, Extended t, Extended h, SpaceSample& rec) {
    rec.t = toSingle(t);
    const Extended below = t - h / 2;
    const Extended above = t + h / 2;
    const Vec3 p1 = pointAt(f, below - h);
    const Vec3 p2 = pointAt(f, below);
    const Vec3 p3 = pointAt(f, above);
    const Vec3 p4 = pointAt(f, above + h);

    const Vec3 d11 = (p2 - p1) / h;
    const Vec3 d12 = (p3 - p2) / h;
    const Vec3 d13 = (p4 - p3) / h;
    const Vec3 d21 = (d12 - d11) / h;
    const Vec3 d22 = (d13 - d12) / h;
    const Vec3 d3 = (d22 - d21) / h;

    const Vec3 r = (p2 + p3) / 2;
    const Vec3& r1 = d12;
    const Vec3 r2 = (d21 + d22) / 2;
    const Vec3& r3 = d3;
    rec.x = toSingle(r.x);
    rec.y = toSingle(r.y);
    rec.z = toSingle(r.z);

    const Vec3 w = cross(r1, r2);
    const Extended wLength = norm(w);
    const Extended q = dot(r1, r1);
    const Extended speed = std::sqrt(q);
    rec.speed = toSingle(speed);

    Vec3 tangent, normal;
    if (speed <= 1e-6L) {
        rec.kappa = 0;
        rec.tau = 0;
    } else if (wLength <= 1e-6L) {
        // Straight here: a tangent but no normal.
        rec.kappa = 0;
        rec.tau = 0;
        tangent = r1 / speed;
    } else {
        rec.kappa = toSingle(wLength / (speed * q));
        rec.tau = toSingle(dot(r3, w) / (wLength * wLength));
        const Vec3 binormal = w / wLength;
        tangent = r1 / speed;
        normal = cross(binormal, tangent);
    }
    rec.tx = toSingle(tangent.x);
    rec.ty = toSingle(tangent.y);
    rec.tz = toSingle(tangent.z);
    rec.nx = toSingle(normal.x);
    rec.ny = toSingle(normal.y);
    rec.nz = toSingle(normal.z);
    return speed;
}

} // namespace

void sampleParametricSpace(const CompiledFormula& x, const CompiledFormula& y,
                           const CompiledFormula& z, Extended t0, Extended t1) {
    AppState.spaceImplicit = false;
    resetSpaceStore();

    const SpaceFormulas f{x, y, z};
    Extended h = (t1 - t0) / 12000;
    if (h > 0.001L) h = 0.001L;
    const Extended hMax = (t1 - t0) / 200;
    Extended t = t0 + 1.5L * h;

    do {
        SpaceSample& rec = spaceSampleAt(SampleStore.spaceCount);
        const Extended speed = sampleSpaceAt(f, t, h, rec);
        // Keep the tangent's turn per step at about 0.07 rad, within hMax.
        const Extended a = std::fabs(speed * static_cast<Extended>(rec.kappa));
        Extended step = a < 1e-6L ? hMax : 0.07L / a;
        if (step > hMax) step = hMax;
        ++SampleStore.spaceCount;
        t += step;
        h = step / 5;
    } while (t <= t1 && SampleStore.spaceCount <= kMaxSampleIndex);

    if (SampleStore.spaceCount > kMaxSampleIndex) {
        SampleStore.spaceCount = kMaxSampleIndex;
    } else {
        // The last sample is placed so that its highest evaluation point is t1.
        t = t1 - 1.5L * h;
        sampleSpaceAt(f, t, h, spaceSampleAt(SampleStore.spaceCount));
    }
    finishSpaceCurve(true);
}
