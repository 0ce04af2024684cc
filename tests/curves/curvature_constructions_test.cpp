// The constructions on the intrinsic curves: the centres of curvature, the involute and the
// dihedron on the curve from Cur(t), the trihedron and the centres of the osculating spheres
// on the curve from Cur(t) and Tor(t).
#include "curves/curvature.h"
#include "curves/parametric.h"
#include "formula/formula.h"
#include "sampler_fixture.h"
#include "store/store.h"
#include "view/planeconstructions.h"
#include "view/planeview.h"
#include "view/spaceconstructions.h"
#include "view/spaceview.h"

#include <QImage>
#include <algorithm>
#include <cmath>

namespace {

class CurvatureConstructionsTest : public SamplerTest {
  protected:
    int changedPixels(const QImage& before) const {
        const QImage& now = drawSurface->image();
        int n = 0;
        for (int y = 0; y < now.height(); ++y)
            for (int x = 0; x < now.width(); ++x)
                n += now.pixel(x, y) != before.pixel(x, y);
        return n;
    }
};

TEST_F(CurvatureConstructionsTest, CircleFromItsCurvatureHasOneCentreAndItsInvolute) {
    // Cur = +-1: every centre of curvature is (0, +-1); the string unwound from the origin
    // ends at distance sqrt(1 + s^2) from the centre.
    for (const float c : {1.0f, -1.0f}) {
        const CompiledFormula cur = compiled(c > 0 ? "1" : "-1");
        integratePlaneCurvature(cur, 6);
        AppState.anchorArc = 0;
        ASSERT_GT(SampleStore.planeCount, 20);
        for (int i = 0; i <= SampleStore.planeCount; ++i) {
            Vec2f centre;
            bool positive = false;
            ASSERT_TRUE(centreOfCurvature(i, centre, positive)) << i;
            EXPECT_EQ(positive, c > 0) << i;
            EXPECT_NEAR(centre.x, 0, 3e-4) << c << " sample " << i;
            EXPECT_NEAR(centre.y, c, 3e-4) << c << " sample " << i;
            Vec2f q;
            ASSERT_TRUE(involutePoint(i, q)) << i;
            const Extended s = planeSampleAt(i).s;
            EXPECT_NEAR(std::hypot(q.x, q.y - c), std::sqrt(1 + s * s), 1e-3) << c << " " << i;
        }
    }
}

TEST_F(CurvatureConstructionsTest, FrenetFrameIsDrawnAndErasedWithoutATrace) {
    // The dihedron on the clothoid, the trihedron on the helix.
    const CompiledFormula t = compiled("t"), half = compiled("0.5");
    struct Case {
        CurveKind kind;
        void (*draw)();
        void (*erase)();
    };
    const Case cases[] = {{kPlaneCurvature, drawDihedron, eraseDihedron},
                          {kSpaceCurvatureTorsion, drawTrihedron, eraseTrihedron}};
    for (const Case& c : cases) {
        AppState.curveDrawn = true;
        AppState.shownKind = c.kind;
        if (isPlaneKind(c.kind)) {
            integratePlaneCurvature(t, 3);
            drawPlaneView();
        } else {
            integrateCurvatureTorsion(half, half, 8.886L);
            drawSpaceView();
        }
        const QImage before = drawSurface->image().copy();
        AppState.scrollPos = 127;
        c.draw();
        EXPECT_TRUE(AppState.movingMarksShown) << c.kind;
        EXPECT_GT(changedPixels(before), 40) << c.kind;
        c.erase();
        EXPECT_EQ(changedPixels(before), 0) << c.kind;
    }
}

// The largest difference, over the samples i - k .. i + k, between a sample's distance from c
// and sample i's: the osculating sphere touches the curve to third order, so for its centre
// this is far smaller than for any other point near it.
Extended sphereMisfit(int i, int k, const Vec3f& c) {
    auto distance = [&](int j) {
        const SpaceSample& p = spaceSampleAt(j);
        return norm(Vec3{p.x - c.x, p.y - c.y, p.z - c.z});
    };
    Extended worst = 0;
    for (int j = i - k; j <= i + k; ++j)
        worst = std::max(worst, std::fabs(distance(j) - distance(i)));
    return worst;
}

TEST_F(CurvatureConstructionsTest, SphereCentresTouchTheCurveOnBothKindsOfSpaceCurve) {
    // Growing curvature and torsion, given intrinsically and as the parametric twisted cubic:
    // the centre lies where the sphere fits, not at its mirror image in the osculating plane.
    for (const bool intrinsic : {true, false}) {
        if (intrinsic) {
            const CompiledFormula cur = compiled("1+t^2"), tor = compiled("1");
            integrateCurvatureTorsion(cur, tor, 1.5L);
            AppState.shownKind = kSpaceCurvatureTorsion;
        } else {
            const CompiledFormula x = compiled("t"), y = compiled("t^2"), z = compiled("t^3");
            sampleParametricSpace(x, y, z, 0.2L, 1.2L);
            AppState.shownKind = kSpaceParametric;
        }
        const int n = SampleStore.spaceCount;
        ASSERT_GT(n, 40) << intrinsic;
        // Neighbours over about a tenth of the curve, so that the misfits stand well above the
        // rounding of the stored singles.
        const int k = n / 20;
        int checked = 0;
        for (int i = k; i <= n - k; i += k) {
            const SpaceSample& p = spaceSampleAt(i);
            Vec3f c;
            ASSERT_TRUE(sphereCentre(i, c)) << intrinsic << " " << i;
            // The centre of curvature, and the sphere centre mirrored about it along B.
            const Vec3 centreOfCurvature{p.x + p.nx / p.kappa, p.y + p.ny / p.kappa,
                                         p.z + p.nz / p.kappa};
            const Vec3 mirrored = 2 * centreOfCurvature - Vec3{c.x, c.y, c.z};
            const Vec3f m{static_cast<float>(mirrored.x), static_cast<float>(mirrored.y),
                          static_cast<float>(mirrored.z)};
            const Extended offset = norm(Vec3{c.x, c.y, c.z} - centreOfCurvature);
            ASSERT_GT(offset, 0.05) << intrinsic << " " << i;
            EXPECT_LT(sphereMisfit(i, k, c), 0.3L * sphereMisfit(i, k, m)) << intrinsic << " " << i;
            ++checked;
        }
        EXPECT_GT(checked, 3);
    }
}

} // namespace
