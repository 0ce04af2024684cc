#include "platform/clipline.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr long double kHuge = 1e300L;
} // namespace

bool clipSegmentToBox(long double& x0, long double& y0, long double& x1, long double& y1,
                      const ClipBox& box) {
    if (std::isnan(x0) || std::isnan(y0) || std::isnan(x1) || std::isnan(y1)) return false;
    const long double ax = std::clamp(x0, -kHuge, kHuge), ay = std::clamp(y0, -kHuge, kHuge);
    const long double bx = std::clamp(x1, -kHuge, kHuge), by = std::clamp(y1, -kHuge, kHuge);
    const long double dx = bx - ax, dy = by - ay;
    long double lo = 0, hi = 1;
    // Keeps the part of [lo, hi] where p * u <= q.
    auto edge = [&](long double p, long double q) {
        if (p == 0) return q >= 0;
        const long double u = q / p;
        if (p < 0)
            lo = std::max(lo, u);
        else
            hi = std::min(hi, u);
        return lo <= hi;
    };
    if (!(edge(-dx, ax - box.left) && edge(dx, box.right - ax) && edge(-dy, ay - box.top) &&
          edge(dy, box.bottom - ay)))
        return false;
    // The point at u along the segment, from the nearer end; kept on the box, which rounding
    // could leave by a hair.
    auto at = [&](long double u, long double& x, long double& y) {
        if (u <= 0.5L)
            x = ax + u * dx, y = ay + u * dy;
        else
            x = bx - (1 - u) * dx, y = by - (1 - u) * dy;
        x = std::clamp(x, box.left, box.right);
        y = std::clamp(y, box.top, box.bottom);
    };
    long double cx0 = ax, cy0 = ay, cx1 = bx, cy1 = by;
    if (lo > 0) at(lo, cx0, cy0);
    if (hi < 1) at(hi, cx1, cy1);
    x0 = cx0, y0 = cy0, x1 = cx1, y1 = cy1;
    return true;
}

} // namespace platform
