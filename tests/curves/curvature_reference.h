// A second, plain computation of the curve from its curvature and of the space curve from its
// curvature and torsion for the tests, written step by step from the integration rules with
// plain arrays, beside the generators' own code and without sharing any of it. Like the
// generators, a curvature that is not a number ends the space curve as one below 1e-100 does.
// The samples come out as the store would hold them, sample 0 included. No Qt here.
#pragma once

#include "formula/fast.h"
#include "state/basics.h"

#include <cmath>
#include <vector>

namespace reference {

// The zero defaults matter: sample 0 sets only its curvature and tx, and a tangent of length zero
// leaves tx and ty at 0.
struct PlaneRecord {
    float t = 0, s = 0, k = 0, theta = 0, x = 0, y = 0, tx = 0, ty = 0;
};
// After sample 0, kappa and speed are the lengths of the integrated T' and T, not the formula's
// value and an assumed 1.
struct SpaceRecord {
    float t = 0, x = 0, y = 0, z = 0, tx = 0, ty = 0, tz = 0, nx = 0, ny = 0, nz = 0, kappa = 0,
          tau = 0, speed = 0;
};

// The step factor 0.8 (1e-4/eps)^(1/3) as 0.8 exp(ln(1e-4/eps)/3), clamped to [0.5, 2].
inline long double growth(long double eps) {
    // An eps of 1e-4 gives 0.8 and one eight times smaller gives 1.6; an eps of 0 makes the
    // logarithm infinite, which the upper clamp turns into 2.
    long double factor = 0.8L * std::exp(std::log(1e-4L / eps) / 3);
    if (!(factor >= 0.5L)) factor = 0.5L; // a NaN too
    if (factor > 2) factor = 2;
    return factor;
}

// Weights of the three stages at the fraction th of a step: all 0 at th = 0, and 1/6, 1/6, 2/3 at
// th = 1. That is the mix of the full step, so the interpolation ends on the step's own result.
inline void weights(long double th, long double b[3]) {
    b[0] = th + ((2.0L / 3) * th - 1.5L) * th * th;
    b[1] = ((2.0L / 3) * th - 0.5L) * th * th;
    b[2] = (2 - (4.0L / 3) * th) * th * th;
}

// Alternates one adaptive step with the samples interpolated inside it, until t1 is passed, index
// 3000 is filled or a step fails; the samples made so far are returned in each case.
inline std::vector<PlaneRecord> planeFromCurvature(const CompiledFormula& cur, long double t1) {
    using E = long double;
    auto Cur = [&](E s) { return evaluateT(cur, s); };
    std::vector<PlaneRecord> out;
    PlaneRecord first;
    first.k = toSingle(Cur(0));
    first.tx = 1;
    out.push_back(first);
    E Y[5] = {0, 0, 0, 1, 0}; // 1-based: x, y, Tx, Ty
    E k1[5], k2[5], k3[5];
    E s = 0, S = std::fabs(t1), hUsed = 0.01L, h = 0.01L, rem;
    // Tries a step from the enclosing s and returns its relative error. k1, k2 and k3 (at s, s + h
    // and s + h/2) stay filled, because the samples are interpolated from those of the accepted
    // attempt.
    const auto step = [&](E Yp[5], E h) {
        const E kappa1 = Cur(s);
        k1[1] = Yp[3];
        k1[2] = Yp[4];
        k1[3] = -kappa1 * Yp[4];
        k1[4] = kappa1 * Yp[3];
        const E kappa2 = Cur(s + h);
        k2[1] = Yp[3] + h * k1[3];
        k2[2] = Yp[4] + h * k1[4];
        k2[3] = -kappa2 * k2[2];
        k2[4] = kappa2 * k2[1];
        const E kappa3 = Cur(s + h / 2);
        k3[1] = Yp[3] + (h / 4) * (k1[3] + k2[3]);
        k3[2] = Yp[4] + (h / 4) * (k1[4] + k2[4]);
        k3[3] = -kappa3 * k3[2];
        k3[4] = kappa3 * k3[1];
        E e[5];
        for (int j = 1; j <= 4; ++j) {
            Yp[j] = Yp[j] + h * (k1[j] + k2[j] + 4 * k3[j]) / 6;
            e[j] = 0.3333L * h * (2 * k3[j] - k1[j] - k2[j]);
        }
        // The 1e-6 keeps the divisor above zero when the state itself is near zero.
        return (std::fabs(e[1]) + std::fabs(e[2]) + std::fabs(e[3]) + std::fabs(e[4])) /
               (std::fabs(Yp[1]) + std::fabs(Yp[2]) + std::fabs(Yp[3]) + std::fabs(Yp[4]) + 1e-6L);
    };
    for (;;) {
        const E sPrev = s, remPrev = t1 - s;
        E Y0[5], Yp[5];
        for (int j = 1; j <= 4; ++j)
            Y0[j] = Y[j];
        int attempts = 0;
        bool ok;
        E eps;
        do {
            for (int j = 1; j <= 4; ++j)
                Yp[j] = Y[j];
            ++attempts;
            eps = step(Yp, h);
            const E factor = growth(eps);
            hUsed = h;
            h = factor * h;
            // The twentieth attempt ends the curve whatever its error, so a step can be accepted
            // after at most eighteen refusals. By now h is already the proposal for the next try
            // or step, and hUsed is the step just tried.
            ok = attempts < 20;
        } while (!(eps < 1e-4L) && ok);
        if (!ok) break;
        for (int j = 1; j <= 4; ++j)
            Y[j] = Yp[j];
        s = s + hUsed;
        // With t1 = 200 a step of 2 gives 2 * 200 / 100 + 1 = 5 samples. The limit comes before
        // the cast, which is undefined for values an int cannot hold.
        const E q = hUsed * S / 100 + 1;
        const int n = q >= 2147483647.0L ? 2147483647 : static_cast<int>(std::floor(q));
        rem = t1 - s;
        E dTheta = 1.0L / n;
        // Past t1 the spacing shrinks so that sample n lies on t1: for t1 = 10 and a step of 5.12
        // from 5.11, the factor is 4.89 / 5.12.
        if (rem < 0) dTheta = dTheta * remPrev / (remPrev - rem);
        for (int j = 1; j <= n && out.size() <= 3000; ++j) {
            const E th = j * dTheta;
            E b[3];
            weights(th, b);
            float v[5];
            for (int i = 1; i <= 4; ++i)
                v[i] = toSingle(Y0[i] + hUsed * (b[0] * k1[i] + b[1] * k2[i] + b[2] * k3[i]));
            PlaneRecord r;
            r.x = v[1];
            r.y = v[2];
            const E length = std::sqrt(E(v[3]) * v[3] + E(v[4]) * v[4]);
            if (length > 0) {
                r.tx = toSingle(v[3] / length);
                r.ty = toSingle(v[4] / length);
            }
            r.t = r.s = toSingle(sPrev + j * hUsed * dTheta);
            // The curvature is read at the stored single, not at the unrounded arc length, and the
            // angle builds on the previous record's single; more precision in either could change
            // the last bits.
            const E kappa = Cur(r.t);
            r.k = toSingle(kappa);
            r.theta = toSingle(out.back().theta + hUsed * dTheta * kappa);
            out.push_back(r);
        }
        if (!(rem >= 0 && out.size() <= 3000)) break;
    }
    return out;
}

// Integrates position, T and T' together, with the same step control and interpolation as the
// plane curve. A start curvature that is not positive gives an empty result, without even sample
// 0.
inline std::vector<SpaceRecord>
spaceFromCurvatureTorsion(const CompiledFormula& cur, const CompiledFormula& tor, long double t1) {
    using E = long double;
    auto Cur = [&](E s) { return evaluateT(cur, s); };
    auto Tor = [&](E s) { return evaluateT(tor, s); };
    std::vector<SpaceRecord> out;
    const E kappa0 = Cur(0);
    if (!(kappa0 > 0)) return out;
    SpaceRecord first;
    first.kappa = toSingle(kappa0);
    first.tau = toSingle(Tor(0));
    first.speed = 1;
    first.tx = 1;
    first.ny = 1;
    out.push_back(first);
    // 0-based 9 components: r (0..2), T (3..5), T' (6..8); a stage holds (T, T', T'').
    E Y[9] = {0, 0, 0, 1, 0, 0, 0, kappa0, 0};
    E k1[9], k2[9], k3[9];
    // Fills st[6..8] with T'' from the T and T' already in st[0..5]. The curvature is tested first
    // because it divides the difference quotient q, which stands for kappa'/kappa.
    const auto frame = [&](E s, E delta, E st[9]) {
        const E kappa = Cur(s);
        if (!(kappa >= 1e-100L)) return false;
        const E q = (Cur(s + delta) - kappa) / (delta * kappa);
        const E tau = Tor(s);
        const E* T = st;
        const E* Tp = st + 3;
        const E C[3] = {T[1] * Tp[2] - T[2] * Tp[1], T[2] * Tp[0] - T[0] * Tp[2],
                        T[0] * Tp[1] - T[1] * Tp[0]};
        // C is T x T', and its minus sign sets the sense of the torsion: with kappa = tau = 1 and
        // q = 0 at the start, T'' is (-1, 0, -1), so positive torsion bends the curve towards -z.
        for (int i = 0; i < 3; ++i)
            st[6 + i] = -kappa * kappa * T[i] + q * Tp[i] - tau * C[i];
        return true;
    };
    E s = 0, S = std::fabs(t1), hUsed = 0.01L, h = 0.01L, rem;
    // One step from Yp; false when a stage has no curvature, else eps.
    const auto step = [&](E Yp[9], E h, E& eps) {
        const E delta = h / 1000;
        for (int i = 0; i < 3; ++i) {
            k1[i] = Yp[3 + i];
            k1[3 + i] = Yp[6 + i];
        }
        // Each stage needs the T'' of the one before, so the calls to frame cannot be moved or
        // merged.
        if (!frame(s, delta, k1)) return false;
        for (int i = 0; i < 3; ++i) {
            k2[i] = Yp[3 + i] + h * Yp[6 + i];
            k2[3 + i] = Yp[6 + i] + h * k1[6 + i];
        }
        if (!frame(s + h, delta, k2)) return false;
        for (int i = 0; i < 3; ++i) {
            k3[i] = Yp[3 + i] + (h / 4) * (Yp[6 + i] + k2[3 + i]);
            k3[3 + i] = Yp[6 + i] + (h / 4) * (k1[6 + i] + k2[6 + i]);
        }
        if (!frame(s + h / 2, delta, k3)) return false;
        for (int j = 0; j < 9; ++j)
            Yp[j] = Yp[j] + h * (k1[j] + k2[j] + 4 * k3[j]) / 6;
        E e[3];
        // Only the position enters the error here, whereas the plane curve's error also counts the
        // tangent.
        for (int i = 0; i < 3; ++i)
            e[i] = 0.3333L * h * (2 * k3[i] - k1[i] - k2[i]);
        eps = (std::fabs(e[0]) + std::fabs(e[1]) + std::fabs(e[2])) /
              (std::fabs(Yp[0]) + std::fabs(Yp[1]) + std::fabs(Yp[2]) + 1e-6L);
        return true;
    };
    for (;;) {
        const E sPrev = s, remPrev = t1 - s;
        E Y0[9], Yp[9];
        for (int j = 0; j < 9; ++j)
            Y0[j] = Y[j];
        int attempts = 0;
        bool ok;
        E eps = 0;
        do {
            for (int j = 0; j < 9; ++j)
                Yp[j] = Y[j];
            ++attempts;
            // A stage without curvature ends the curve at once, with no retry at a shorter step,
            // and Y still holds the last accepted state.
            if (!step(Yp, h, eps)) {
                ok = false;
                break;
            }
            const E factor = growth(eps);
            hUsed = h;
            h = factor * h;
            ok = attempts < 20;
        } while (!(eps < 1e-4L) && ok);
        if (!ok) break;
        for (int j = 0; j < 9; ++j)
            Y[j] = Yp[j];
        s = s + hUsed;
        // Half the density of the plane curve: t1 = 200 and a step of 2 give 3 samples.
        const E q = hUsed * S / 200 + 1;
        const int n = q >= 2147483647.0L ? 2147483647 : static_cast<int>(std::floor(q));
        rem = t1 - s;
        E dTheta = 1.0L / n;
        if (rem < 0) dTheta = dTheta * remPrev / (remPrev - rem);
        for (int j = 1; j <= n && out.size() <= 3000; ++j) {
            const E th = j * dTheta;
            E b[3];
            weights(th, b);
            float v[9];
            for (int i = 0; i < 9; ++i)
                v[i] = toSingle(Y0[i] + hUsed * (b[0] * k1[i] + b[1] * k2[i] + b[2] * k3[i]));
            SpaceRecord r;
            r.x = v[0];
            r.y = v[1];
            r.z = v[2];
            // Both lengths come from the components already rounded to single, so the stored unit
            // vectors match the stored precision.
            const E speed = std::sqrt(E(v[3]) * v[3] + E(v[4]) * v[4] + E(v[5]) * v[5]);
            const E kappa = std::sqrt(E(v[6]) * v[6] + E(v[7]) * v[7] + E(v[8]) * v[8]);
            r.speed = toSingle(speed);
            r.kappa = toSingle(kappa);
            if (speed > 0) {
                r.tx = toSingle(v[3] / speed);
                r.ty = toSingle(v[4] / speed);
                r.tz = toSingle(v[5] / speed);
            }
            if (kappa > 0) {
                r.nx = toSingle(v[6] / kappa);
                r.ny = toSingle(v[7] / kappa);
                r.nz = toSingle(v[8] / kappa);
            }
            // Unlike the plane curve's curvature, the torsion is read at the unrounded parameter.
            const E t = sPrev + hUsed * th;
            r.t = toSingle(t);
            r.tau = toSingle(Tor(t));
            out.push_back(r);
        }
        if (!(rem >= 0 && out.size() <= 3000)) break;
    }
    return out;
}

} // namespace reference
