#include "platform/surface.h"

#include "platform/vectorsink.h"

#include "platform/clipline.h"
#include "platform/convert.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {

namespace {
constexpr QRgb kWhite = 0xffffffffu;
__extension__ typedef __int128 Int128; // i * |minor| needs 65 bits for far endpoints

int deviceSize(int logical, double ratio) {
    return std::max(1, static_cast<int>(std::ceil(logical * ratio - 1e-9)));
}

// round(sqrt(n)) for n >= 0, exactly: no square root of an integer lies halfway between two
// integers, and r is the rounded root when r^2 - r < n <= r^2 + r.
long long roundedRoot(long long n) {
    long long r = std::llround(std::sqrt(static_cast<long double>(n)));
    while (r > 0 && r * r - r >= n)
        --r;
    while (r * r + r < n)
        ++r;
    return r;
}
} // namespace

Surface::Surface(int w, int h, double ratio)
    : w_(std::max(w, 1)), h_(std::max(h, 1)),
      ratio_(std::isfinite(ratio) && ratio > 1.0 ? ratio : 1.0),
      devLow_(std::floor(static_cast<long double>(INT32_MIN) * ratio_)),
      devHigh_(std::floor(static_cast<long double>(INT32_MAX) * ratio_)) {
    image_ = QImage(deviceSize(w_, ratio_), deviceSize(h_, ratio_), QImage::Format_RGB32);
    image_.setDevicePixelRatio(ratio_);
    wholeRatio_ = std::floor(ratio_) == ratio_ && ratio_ < 1e6 ? static_cast<int>(ratio_) : 0;
    image_.fill(kWhite);
    setClip(QRect(0, 0, w_, h_));
}

long long Surface::toDevice(long long v) const {
    if (ratio_ == 1.0) return v;
    return static_cast<long long>(std::floor(static_cast<long double>(v) * ratio_));
}

void Surface::setVectorSink(VectorSink* sink) {
    vector_ = sink;
    if (vector_) {
        vector_->setClip(clip_);
        vector_->setStroke(stroke_);
    }
}

void Surface::setStroke(Stroke s) {
    stroke_ = s;
    if (vector_) vector_->setStroke(s);
}

QFont Surface::textFont() {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(kTextPixels);
    font.setStyleHint(QFont::SansSerif);
    // The same shapes on the screen, in the PNG and on paper: outlines unhinted, grey edges.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    return font;
}

TextBox Surface::measureText(const QString& text, TextAlign align) {
    // One font and its metrics for every text (made once the application is running).
    static const QFontMetricsF m(textFont());
    const double w = m.horizontalAdvance(text);
    TextBox box;
    box.width = w;
    box.left = align == TextAlign::Left ? 0 : align == TextAlign::Centre ? -w / 2 : -w;
    box.ascent = m.ascent();
    box.descent = m.descent();
    return box;
}

void Surface::text(long double x, long double y, const QString& s, TextAlign align) {
    if (s.isEmpty() || !std::isfinite(x) || !std::isfinite(y)) return;
    if (vector_) return vector_->text(x, y, s, align, pen_);
    if (clip_.isEmpty()) return;
    const TextBox box = measureText(s, align);
    // The left end and the baseline on device pixels: the glyphs are then drawn alike wherever
    // the text is, sharp at any scale.
    const double left = std::round((static_cast<double>(x) + box.left) * ratio_) / ratio_;
    const double base = std::round(static_cast<double>(y) * ratio_) / ratio_;
    if (left > w_ + 1e6 || left < -1e6 || base > h_ + 1e6 || base < -1e6) return;
    {
        QPainter p(&image_);
        p.setClipRect(clip_);
        static const QFont font = textFont();
        p.setFont(font);
        p.setPen(QColor::fromRgb(toPixel(pen_)));
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.drawText(QPointF(left, base), s);
    }
    const long long x0 = static_cast<long long>(std::floor((left - 1) * ratio_));
    const long long y0 = static_cast<long long>(std::floor((base - box.ascent - 1) * ratio_));
    const long long x1 = static_cast<long long>(std::ceil((left + box.width + 1) * ratio_));
    const long long y1 = static_cast<long long>(std::ceil((base + box.descent + 1) * ratio_));
    changed(x0, y0, x1, y1);
}

void Surface::moveTo(int x, int y) {
    if (vector_) vector_->moveTo(x, y);
    penAt_ = PenAt::Whole;
    curX_ = x;
    curY_ = y;
    devX_ = toDevice(x);
    devY_ = toDevice(y);
}

void Surface::moveToF(long double x, long double y) {
    if (vector_) vector_->moveTo(x, y);
    // A polyline moves to the point its last segment ended at: that is already worked out.
    if (penAt_ == PenAt::Real && x == penFX_ && y == penFY_) return;
    penAt_ = PenAt::Real;
    penFX_ = x;
    penFY_ = y;
    devX_ = toDeviceF(x);
    devY_ = toDeviceF(y);
}

void Surface::vectorMoveTo(const DevicePoint& p) {
    vector_->moveTo(p.x / static_cast<long double>(ratio_), p.y / static_cast<long double>(ratio_));
}

namespace {
// The logical pixel device pixel d lies in: floor(d / ratio).
int logicalOf(long long d, double ratio) {
    return roundSaturate(std::floor(static_cast<long double>(d) / ratio));
}
} // namespace

int Surface::penCoord(long double real, long long device, int whole) const {
    switch (penAt_) {
    case PenAt::Real:
        return roundSaturate(real);
    case PenAt::Device:
        return logicalOf(device, ratio_);
    default:
        return whole;
    }
}

int Surface::penX() const {
    return penCoord(penFX_, devX_, curX_);
}

int Surface::penY() const {
    return penCoord(penFY_, devY_, curY_);
}

void Surface::setClip(const QRect& r) {
    clip_ = r.intersected(QRect(0, 0, w_, h_));
    if (vector_) vector_->setClip(clip_);
    if (clip_.isEmpty()) {
        devClip_ = QRect();
        return;
    }
    // The device pixels of the logical pixels inside the clip; at the right and bottom edges of
    // the surface that includes the part of a pixel the rounding up of the image size added.
    const int left = static_cast<int>(toDevice(clip_.left()));
    const int top = static_cast<int>(toDevice(clip_.top()));
    const int right = clip_.right() + 1 == w_ ? image_.width() - 1
                                              : static_cast<int>(toDevice(clip_.right() + 1)) - 1;
    const int bottom = clip_.bottom() + 1 == h_
                           ? image_.height() - 1
                           : static_cast<int>(toDevice(clip_.bottom() + 1)) - 1;
    devClip_ = QRect(QPoint(left, top), QPoint(right, bottom)).intersected(image_.rect());
}

void Surface::changed(long long x0, long long y0, long long x1, long long y1) {
    if (!changed_) return;
    x0 = std::max<long long>(x0, devClip_.left());
    y0 = std::max<long long>(y0, devClip_.top());
    x1 = std::min<long long>(x1, devClip_.right());
    y1 = std::min<long long>(y1, devClip_.bottom());
    if (x0 > x1 || y0 > y1) return;
    // The logical pixel of device pixel d (d >= 0 inside the clip) is d / ratio at a whole
    // ratio; at another ratio a device pixel may lie across two logical ones, and one more is
    // taken on each side. The device pixels the rounding up of the size added belong to the
    // last column and row.
    int l, t, r, b;
    if (wholeRatio_ == 1) {
        l = static_cast<int>(x0), t = static_cast<int>(y0), r = static_cast<int>(x1),
        b = static_cast<int>(y1);
    } else if (wholeRatio_ > 1) {
        l = static_cast<int>(x0 / wholeRatio_), t = static_cast<int>(y0 / wholeRatio_);
        r = static_cast<int>(x1 / wholeRatio_), b = static_cast<int>(y1 / wholeRatio_);
    } else {
        l = static_cast<int>(x0 / ratio_) - 1, t = static_cast<int>(y0 / ratio_) - 1;
        r = static_cast<int>(x1 / ratio_) + 1, b = static_cast<int>(y1 / ratio_) + 1;
    }
    changed_(QRect(QPoint(std::max(l, 0), std::max(t, 0)),
                   QPoint(std::min(r, w_ - 1), std::min(b, h_ - 1))));
}

void Surface::clearWhite() {
    if (vector_) return vector_->clearWhite(w_, h_);
    // White is every byte 0xff: the C library's memset fills the image faster than a loop of
    // 32-bit pixels.
    static_assert(kWhite == 0xffffffffu);
    beginPixels();
    std::memset(bits_, 0xff, static_cast<std::size_t>(bytesPerLine_) * image_.height());
    if (changed_) changed_(QRect(0, 0, w_, h_));
}

void Surface::plotDevice(long long x, long long y) {
    if (x < devClip_.left() || x > devClip_.right() || y < devClip_.top() || y > devClip_.bottom())
        return;
    QRgb* line = reinterpret_cast<QRgb*>(bits_ + y * bytesPerLine_);
    const QRgb pen = toPixel(pen_);
    if (mode_ == RasterMode::Copy)
        line[x] = pen;
    else
        line[x] = 0xff000000u | ((line[x] ^ pen) & 0x00ffffffu);
}

void Surface::plot(int x, int y) {
    if (!clip_.contains(x, y)) return;
    if (vector_) return vector_->plot(x, y, pen_, mode_);
    beginPixels();
    // The last column and row also take the device pixels the rounding up of the size added.
    const long long x1 = x + 1 == w_ ? image_.width() : toDevice(x + 1LL);
    const long long y1 = y + 1 == h_ ? image_.height() : toDevice(y + 1LL);
    for (long long dy = toDevice(y); dy < y1; ++dy)
        for (long long dx = toDevice(x); dx < x1; ++dx)
            plotDevice(dx, dy);
    changed(toDevice(x), toDevice(y), x1 - 1, y1 - 1);
}

void Surface::lineTo(int x1, int y1) {
    if (vector_) {
        vector_->lineTo(x1, y1, pen_, mode_);
        return moveTo(x1, y1);
    }
    const long long x0 = devX_, y0 = devY_;
    moveTo(x1, y1);
    deviceLine(x0, y0, devX_, devY_);
}

void Surface::lineToF(long double x1, long double y1) {
    if (vector_) {
        vector_->lineTo(x1, y1, pen_, mode_);
        return moveToF(x1, y1);
    }
    // An end beyond the 32-bit logical range would be clamped coordinate by coordinate, which
    // turns the line: the segment is cut at the range's edge on its own line instead.
    constexpr long double kRange = INT32_MAX;
    constexpr ClipBox kRangeBox{-kRange, -kRange, kRange, kRange};
    if (penAt_ == PenAt::Real &&
        !(kRangeBox.contains(penFX_, penFY_) && kRangeBox.contains(x1, y1)) &&
        !std::isnan(penFX_ + penFY_ + x1 + y1)) {
        long double ax = penFX_, ay = penFY_, bx = x1, by = y1;
        moveToF(x1, y1);
        if (clipSegmentToBox(ax, ay, bx, by, kRangeBox))
            deviceLine(toDeviceF(ax), toDeviceF(ay), toDeviceF(bx), toDeviceF(by));
        return;
    }
    const long long x0 = devX_, y0 = devY_;
    moveToF(x1, y1);
    deviceLine(x0, y0, devX_, devY_);
}

void Surface::lineTo(const DevicePoint& p) {
    if (vector_) {
        vector_->lineTo(p.x / static_cast<long double>(ratio_),
                        p.y / static_cast<long double>(ratio_), pen_, mode_);
        return moveTo(p);
    }
    const long long x0 = devX_, y0 = devY_;
    penAt_ = PenAt::Device;
    devX_ = p.x;
    devY_ = p.y;
    deviceLine(x0, y0, p.x, p.y);
}

namespace {

// The steps of Bresenham's line from (x0, y0) to (x1, y1): pixel i of the n = max(|dx|, |dy|)
// pixels lies at major = major0 + smaj * i, minor = minor0 + smin * off(i), with
// off(i) = floor((2 * i * amin + n) / (2 * n)), that is round(i * slope) with halves rounded
// up. Only the steps iFrom..iTo, whose major coordinate lies in the clip, are visited.
struct LineSteps {
    bool xMajor;
    long long major0, minor0, amin, n;
    int smaj, smin;
    long long iFrom, iTo;
    long long minorLo, minorHi; // the clip across the major axis
};

// False when no step lies in the clip.
bool lineSteps(long long x0, long long y0, long long x1, long long y1, const QRect& clip,
               LineSteps& l) {
    const long long dx = x1 - x0, dy = y1 - y0;
    const long long adx = std::llabs(dx), ady = std::llabs(dy);
    l.n = std::max(adx, ady);
    if (l.n == 0 || clip.isEmpty()) return false;
    l.xMajor = adx >= ady;
    l.major0 = l.xMajor ? x0 : y0;
    l.minor0 = l.xMajor ? y0 : x0;
    l.smaj = (l.xMajor ? dx : dy) > 0 ? 1 : -1;
    l.smin = (l.xMajor ? dy : dx) >= 0 ? 1 : -1;
    l.amin = l.xMajor ? ady : adx;
    const long long lo = l.xMajor ? clip.left() : clip.top();
    const long long hi = l.xMajor ? clip.right() : clip.bottom();
    l.minorLo = l.xMajor ? clip.top() : clip.left();
    l.minorHi = l.xMajor ? clip.bottom() : clip.right();
    // Steps i in [0, n) with lo <= major0 + smaj*i <= hi.
    l.iFrom = std::max(0LL, l.smaj > 0 ? lo - l.major0 : l.major0 - hi);
    l.iTo = std::min(l.n - 1, l.smaj > 0 ? hi - l.major0 : l.major0 - lo);
    return l.iFrom <= l.iTo;
}

// off(iFrom) and the remainder of its division by 2n, in 64 bits where the numbers fit, as
// they do for every line that starts on the surface.
void firstOffset(const LineSteps& l, long long& off, Int128& rem) {
    const Int128 twoN = 2 * static_cast<Int128>(l.n);
    const Int128 num0 = static_cast<Int128>(2) * l.iFrom * l.amin + l.n;
    constexpr Int128 k64 = static_cast<Int128>(1) << 62;
    if (num0 < k64 && twoN < k64) {
        const auto num = static_cast<long long>(num0), den = static_cast<long long>(twoN);
        off = num / den;
        rem = num % den;
    } else {
        off = static_cast<long long>(num0 / twoN);
        rem = num0 % twoN;
    }
}

} // namespace

// Bresenham's line from (x0, y0) to (x1, y1), the end pixel left out (LineSteps); far-away
// endpoints cost nothing. off(i) is divided once, at the first step, and then carried along:
// each step adds 2 * amin <= 2 * n to the remainder, so off grows by 0 or 1.
void Surface::deviceLine(long long x0, long long y0, long long x1, long long y1) {
    LineSteps l;
    if (!lineSteps(x0, y0, x1, y1, devClip_, l)) return;
    beginPixels();
    long long off;
    Int128 rem;
    firstOffset(l, off, rem);
    const Int128 twoN = 2 * static_cast<Int128>(l.n), twoMinor = 2 * static_cast<Int128>(l.amin);
    const QRgb pen = toPixel(pen_);
    const bool copy = mode_ == RasterMode::Copy;
    long long firstX = 0, firstY = 0, lastX = 0, lastY = 0;
    for (long long i = l.iFrom; i <= l.iTo; ++i) {
        if (i > l.iFrom && (rem += twoMinor) >= twoN) {
            rem -= twoN;
            ++off;
        }
        const long long major = l.major0 + l.smaj * i;
        const long long minor = l.minor0 + l.smin * off;
        lastX = l.xMajor ? major : minor;
        lastY = l.xMajor ? minor : major;
        if (i == l.iFrom) firstX = lastX, firstY = lastY;
        // The steps keep the major coordinate inside the clip: only the minor one is tested.
        if (minor < l.minorLo || minor > l.minorHi) continue;
        QRgb& pixel = reinterpret_cast<QRgb*>(bits_ + lastY * bytesPerLine_)[lastX];
        pixel = copy ? pen : 0xff000000u | ((pixel ^ pen) & 0x00ffffffu);
    }
    // Both coordinates run one way along the line: its first and last visited pixels span it.
    changed(std::min(firstX, lastX), std::min(firstY, lastY), std::max(firstX, lastX),
            std::max(firstY, lastY));
}

// A box maps to the device pixels of the logical pixels inside it: (left, top) to
// (right, bottom) becomes the device box from their device pixels, right and bottom exclusive.
// The outline runs along its edge pixels, the fill covers the device pixels inside them.
void Surface::rectangle(int left, int top, int right, int bottom, bool filled) {
    if (static_cast<long long>(right) - left < 1 || static_cast<long long>(bottom) - top < 1)
        return;
    if (vector_) return vector_->rectangle(left, top, right, bottom, filled, pen_, mode_);
    const long long l = toDevice(left), t = toDevice(top);
    const long long r = toDevice(right) - 1, b = toDevice(bottom) - 1;
    beginPixels();
    if (filled) {
        const long long fl = std::max<long long>(l + 1, devClip_.left());
        const long long fr = std::min<long long>(r - 1, devClip_.right());
        for (long long y = std::max<long long>(t + 1, devClip_.top());
             y <= std::min<long long>(b - 1, devClip_.bottom()); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(image_.scanLine(static_cast<int>(y)));
            for (long long x = fl; x <= fr; ++x)
                line[x] = kWhite;
        }
    }
    // Each outline pixel once, so an XOR outline drawn twice leaves no trace.
    for (long long x = std::max<long long>(l, devClip_.left());
         x <= std::min<long long>(r, devClip_.right()); ++x) {
        plotDevice(x, t);
        if (b != t) plotDevice(x, b);
    }
    for (long long y = std::max<long long>(t + 1, devClip_.top());
         y <= std::min<long long>(b - 1, devClip_.bottom()); ++y) {
        plotDevice(l, y);
        if (r != l) plotDevice(r, y);
    }
    changed(l, t, r, b);
}

// The ellipse is inscribed in the device box of the logical box (as for rectangle()).
void Surface::ellipse(int left, int top, int right, int bottom, bool filled) {
    if (static_cast<long long>(right) - left < 1 || static_cast<long long>(bottom) - top < 1)
        return;
    if (vector_) return vector_->ellipse(left, top, right, bottom, filled, pen_, mode_);
    deviceEllipse(toDevice(left), toDevice(top), toDevice(right), toDevice(bottom), filled);
    changed(toDevice(left), toDevice(top), toDevice(right) - 1, toDevice(bottom) - 1);
}

// The outline is the union of the points found column by column and row by row on the ellipse
// inscribed in the box, in doubled coordinates so that even and odd sizes share one rule. Each
// pixel is plotted once (XOR-safe).
void Surface::deviceEllipse(long long left, long long top, long long right, long long bottom,
                            bool filled) {
    const QRect& clip = devClip_;
    const long long w = right - left;
    const long long h = bottom - top;
    if (w < 1 || h < 1) return;
    const long long cx2 = 2LL * left + w - 1, cy2 = 2LL * top + h - 1;
    const long long a2 = w - 1, b2 = h - 1;
    beginPixels();
    if (filled) {
        for (long long d = -b2; d <= b2; d += 2) {
            const long long y = (cy2 + d) / 2;
            if (y < clip.top() || y > clip.bottom()) continue;
            const long double f =
                b2 ? 1.0L - (static_cast<long double>(d) / b2) * (d / static_cast<long double>(b2))
                   : 1.0L;
            const long double e = a2 * std::sqrt(std::max<long double>(0, f));
            const long long x0 =
                std::max<long long>(clip.left(), static_cast<long long>(std::ceil((cx2 - e) / 2)));
            const long long x1 = std::min<long long>(
                clip.right(), static_cast<long long>(std::floor((cx2 + e) / 2)));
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
                if (px >= clip.left() && px <= clip.right() && py >= clip.top() &&
                    py <= clip.bottom())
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
        plotDevice(p.first, p.second);
}

void Surface::circle(long long cx, long long cy, long long f) {
    if (f < 0) return;
    if (vector_)
        return vector_->circle(static_cast<long double>(cx), static_cast<long double>(cy),
                               static_cast<long double>(f), pen_, mode_);
    const long long r = ratio_ == 1.0 ? f : std::llrint(static_cast<long double>(f) * ratio_);
    const long long c0 = toDevice(cx), c1 = toDevice(cy);
    deviceCircle(c0, c1, r);
    changed(c0 - r, c1 - r, c0 + r, c1 + r);
}

void Surface::circleF(long double cx, long double cy, long double px, long double py) {
    if (vector_) return vector_->circle(cx, cy, std::hypot(px - cx, py - cy), pen_, mode_);
    const long long c0 = toDeviceF(cx), c1 = toDeviceF(cy);
    // The differences need 34 bits and their squares more than 64: summed in extended reals.
    const long double dx = static_cast<long double>(toDeviceF(px) - c0);
    const long double dy = static_cast<long double>(toDeviceF(py) - c1);
    const long long r = roundSaturate<long long>(std::sqrt(dx * dx + dy * dy));
    // A circle wholly off the image has no pixel to draw; one wider than 2^31 device pixels
    // is not drawn either (its squares would pass 64 bits).
    if (r >= (1LL << 31) || c0 + r < 0 || c1 + r < 0 || c0 - r >= image_.width() ||
        c1 - r >= image_.height())
        return;
    deviceCircle(c0, c1, r);
    changed(c0 - r, c1 - r, c0 + r, c1 + r);
}

void Surface::deviceCircle(long long c0, long long c1, long long r) {
    const QRect& clip = devClip_;
    beginPixels();
    std::vector<std::pair<int, int>> pts;
    auto add = [&](long long x, long long y) {
        if (x >= clip.left() && x <= clip.right() && y >= clip.top() && y <= clip.bottom())
            pts.emplace_back(static_cast<int>(x), static_cast<int>(y));
    };
    for (long long x = std::max<long long>(clip.left(), c0 - r);
         x <= std::min<long long>(clip.right(), c0 + r); ++x) {
        const long long d = x - c0, e = roundedRoot(r * r - d * d);
        add(x, c1 - e);
        add(x, c1 + e);
    }
    for (long long y = std::max<long long>(clip.top(), c1 - r);
         y <= std::min<long long>(clip.bottom(), c1 + r); ++y) {
        const long long d = y - c1, e = roundedRoot(r * r - d * d);
        add(c0 - e, y);
        add(c0 + e, y);
    }
    std::sort(pts.begin(), pts.end());
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    for (const auto& p : pts)
        plotDevice(p.first, p.second);
}

} // namespace platform
