#include "platform/surface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {
constexpr QRgb kWhite = 0xffffffffu;
__extension__ typedef __int128 Int128; // i * |minor| needs 65 bits for far endpoints
} // namespace

Surface::Surface(int w, int h) : image_(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32) {
    image_.fill(kWhite);
    clip_ = image_.rect();
}

void Surface::setClip(const QRect& r) {
    clip_ = r.intersected(image_.rect());
}

void Surface::clearWhite() {
    image_.fill(kWhite);
    changed();
}

void Surface::plot(int x, int y) {
    if (!clip_.contains(x, y)) return;
    QRgb* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
    const QRgb pen = toPixel(pen_);
    if (mode_ == RasterMode::Copy)
        line[x] = pen;
    else
        line[x] = 0xff000000u | ((line[x] ^ pen) & 0x00ffffffu);
}

// Bresenham's line from the pen position to (x1, y1), the end pixel left out. Pixel i of the
// n = max(|dx|, |dy|) pixels lies at major = start + i, minor = start + round(i * slope) with
// halves rounded up; only the steps whose major coordinate lies in the clip are visited, so
// far-away endpoints cost nothing.
void Surface::lineTo(int x1, int y1) {
    const int x0 = curX_, y0 = curY_;
    curX_ = x1;
    curY_ = y1;
    const long long dx = static_cast<long long>(x1) - x0;
    const long long dy = static_cast<long long>(y1) - y0;
    const long long adx = std::llabs(dx), ady = std::llabs(dy);
    const long long n = std::max(adx, ady);
    if (n == 0 || clip_.isEmpty()) return;
    const bool xMajor = adx >= ady;
    const long long major0 = xMajor ? x0 : y0;
    const long long minor0 = xMajor ? y0 : x0;
    const int smaj = (xMajor ? dx : dy) > 0 ? 1 : -1;
    const int smin = (xMajor ? dy : dx) >= 0 ? 1 : -1;
    const long long amin = xMajor ? ady : adx;
    const long long lo = xMajor ? clip_.left() : clip_.top();
    const long long hi = xMajor ? clip_.right() : clip_.bottom();
    // Steps i in [0, n) with lo <= major0 + smaj*i <= hi.
    long long iFrom, iTo;
    if (smaj > 0) {
        iFrom = std::max(0LL, lo - major0);
        iTo = std::min(n - 1, hi - major0);
    } else {
        iFrom = std::max(0LL, major0 - hi);
        iTo = std::min(n - 1, major0 - lo);
    }
    for (long long i = iFrom; i <= iTo; ++i) {
        const Int128 num = static_cast<Int128>(2) * i * amin + n;
        const long long off = static_cast<long long>(num / (2 * static_cast<Int128>(n)));
        const long long major = major0 + smaj * i;
        const long long minor = minor0 + smin * off;
        const long long px = xMajor ? major : minor;
        const long long py = xMajor ? minor : major;
        if (px >= clip_.left() && px <= clip_.right() && py >= clip_.top() && py <= clip_.bottom())
            plot(static_cast<int>(px), static_cast<int>(py));
    }
    changed();
}

void Surface::rectangle(int left, int top, int right, int bottom, bool filled) {
    if (right - left < 1 || bottom - top < 1) return;
    if (filled) {
        const QRect inner =
            QRect(QPoint(left + 1, top + 1), QPoint(right - 2, bottom - 2)).intersected(clip_);
        for (int y = inner.top(); y <= inner.bottom(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
            std::fill(line + inner.left(), line + inner.right() + 1, kWhite);
        }
    }
    // Each outline pixel once, so an XOR outline drawn twice leaves no trace.
    const int r = right - 1, b = bottom - 1;
    for (int x = left; x <= r; ++x) {
        plot(x, top);
        if (b != top) plot(x, b);
    }
    for (int y = top + 1; y < b; ++y) {
        plot(left, y);
        if (r != left) plot(r, y);
    }
    changed();
}

// The outline is the union of the points found column by column and row by row on the ellipse
// inscribed in the box, in doubled coordinates so that even and odd sizes share one rule. Each
// pixel is plotted once (XOR-safe).
void Surface::ellipse(int left, int top, int right, int bottom, bool filled) {
    const long long w = static_cast<long long>(right) - left;
    const long long h = static_cast<long long>(bottom) - top;
    if (w < 1 || h < 1) return;
    const long long cx2 = 2LL * left + w - 1, cy2 = 2LL * top + h - 1;
    const long long a2 = w - 1, b2 = h - 1;
    if (filled) {
        for (long long d = -b2; d <= b2; d += 2) {
            const long long y = (cy2 + d) / 2;
            if (y < clip_.top() || y > clip_.bottom()) continue;
            const long double f =
                b2 ? 1.0L - (static_cast<long double>(d) / b2) * (d / static_cast<long double>(b2))
                   : 1.0L;
            const long double e = a2 * std::sqrt(std::max<long double>(0, f));
            const long long x0 =
                std::max<long long>(clip_.left(), static_cast<long long>(std::ceil((cx2 - e) / 2)));
            const long long x1 = std::min<long long>(
                clip_.right(), static_cast<long long>(std::floor((cx2 + e) / 2)));
            QRgb* line = reinterpret_cast<QRgb*>(image_.scanLine(static_cast<int>(y)));
            for (long long x = x0; x <= x1; ++x)
                line[x] = kWhite;
        }
    }
    std::vector<std::pair<int, int>> pts;
    auto snap = [](long double v, long long parity) {
        // nearest value of the given parity
        const long double q = (v - parity) / 2;
        return static_cast<long long>(std::nearbyint(q)) * 2 + parity;
    };
    auto add = [&](long long dx, long long dy) {
        const long long sx[2] = {dx, -dx}, sy[2] = {dy, -dy};
        for (long long ux : sx)
            for (long long uy : sy) {
                const long long px = (cx2 + ux) / 2, py = (cy2 + uy) / 2;
                if (px >= clip_.left() && px <= clip_.right() && py >= clip_.top() &&
                    py <= clip_.bottom())
                    pts.emplace_back(static_cast<int>(px), static_cast<int>(py));
            }
    };
    for (long long d = a2 % 2; d <= a2; d += 2) {
        const long double f =
            a2 ? 1.0L - (static_cast<long double>(d) / a2) * (d / static_cast<long double>(a2))
               : 0.0L;
        add(d, snap(b2 * std::sqrt(std::max<long double>(0, f)), b2 % 2));
    }
    for (long long d = b2 % 2; d <= b2; d += 2) {
        const long double f =
            b2 ? 1.0L - (static_cast<long double>(d) / b2) * (d / static_cast<long double>(b2))
               : 0.0L;
        add(snap(a2 * std::sqrt(std::max<long double>(0, f)), a2 % 2), d);
    }
    std::sort(pts.begin(), pts.end());
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    for (const auto& p : pts)
        plot(p.first, p.second);
    changed();
}

} // namespace platform
