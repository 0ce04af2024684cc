#include "view/pullin.h"

#include "platform/convert.h"

#include <algorithm>
#include <cmath>

namespace {

// The largest u in [0, 1] at which the line start + u (dx, dy) is still on the drawing area
// grown by two pixels, or -1 when it never is (Liang-Barsky).
Extended areaExit(Extended x, Extended y, Extended dx, Extended dy) {
    const Rect16& r = AppState.drawRect;
    Extended lo = 0, hi = 1;
    // Keeps the part of [lo, hi] where p * u <= q.
    auto edge = [&](Extended p, Extended q) {
        if (p == 0) return q >= 0;
        const Extended u = q / p;
        if (p < 0)
            lo = std::max(lo, u);
        else
            hi = std::min(hi, u);
        return lo <= hi;
    };
    if (edge(-dx, x - (r.left - 2)) && edge(dx, (r.right + 1) - x) && edge(-dy, y - (r.top - 2)) &&
        edge(dy, (r.bottom + 1) - y))
        return hi;
    return -1;
}

} // namespace

ScreenPoint pullInEnd(ScreenPoint start, Extended bx, Extended by) {
    if (std::isnan(bx) || std::isnan(by)) return start;
    const ScreenPoint b{platform::roundSaturate(bx), platform::roundSaturate(by)};
    if (std::fabs(std::rint(bx)) < kFarPixels && std::fabs(std::rint(by)) < kFarPixels) return b;
    // An infinite component counts as merely very far.
    constexpr Extended kHuge = 1e300L;
    const Extended dx = std::clamp(bx - start.x, -kHuge, kHuge);
    const Extended dy = std::clamp(by - start.y, -kHuge, kHuge);
    const Extended longer = std::max(std::fabs(dx), std::fabs(dy));
    if (longer == 0) return start;
    const Extended u = std::max(kFarPixels / longer, areaExit(start.x, start.y, dx, dy));
    if (u >= 1) return b;
    return {platform::roundSaturate(start.x + std::rint(dx * u)),
            platform::roundSaturate(start.y + std::rint(dy * u))};
}

ScreenPoint pullInEnd(ScreenPointF start, Extended bx, Extended by) {
    const ScreenPoint rounded{platform::roundSaturate(start.x), platform::roundSaturate(start.y)};
    if (std::isnan(start.x) || std::isnan(start.y) ||
        (std::fabs(std::rint(start.x)) < kFarPixels && std::fabs(std::rint(start.y)) < kFarPixels))
        return pullInEnd(rounded, bx, by);
    if (std::isnan(bx) || std::isnan(by)) return rounded;
    const ScreenPoint b{platform::roundSaturate(bx), platform::roundSaturate(by)};
    if (std::fabs(std::rint(bx)) < kFarPixels && std::fabs(std::rint(by)) < kFarPixels) return b;
    constexpr Extended kHuge = 1e300L;
    const Extended sx = std::clamp(start.x, -kHuge, kHuge), sy = std::clamp(start.y, -kHuge, kHuge);
    const Extended dx = std::clamp(bx, -kHuge, kHuge) - sx;
    const Extended dy = std::clamp(by, -kHuge, kHuge) - sy;
    const Extended longer = std::max(std::fabs(dx), std::fabs(dy));
    if (longer == 0) return rounded;
    // From a far start the end is where the segment leaves the area (when it crosses it), else
    // the point itself: never a point pulled toward the start, which lies far off too.
    const Extended exit = areaExit(sx, sy, dx, dy);
    if (exit < 0 || exit >= 1) return b;
    return {platform::roundSaturate(sx + dx * exit), platform::roundSaturate(sy + dy * exit)};
}
