#include "view/graphs.h"

#include "platform/surface.h"
#include "store/store.h"
#include "view/axislabels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The margins of the boxes, logical pixels: numbers of the values at the left, of the arc
// length below, the gap between the two graphs of a space curve.
constexpr int kLeft = 56, kRight = 14, kTop = 18, kBottom = 34, kGap = 26;
constexpr std::uint32_t kBlack = 0, kGridColour = 0xebebebu, kZeroColour = 0xa0a0a0u;

bool finite(Extended v) {
    return std::isfinite(v);
}

// The finite range of a sequence; false when none is finite.
bool finiteRange(const std::vector<Extended>& v, Extended& lo, Extended& hi) {
    bool any = false;
    for (Extended x : v)
        if (finite(x)) {
            if (!any || x < lo) lo = x;
            if (!any || x > hi) hi = x;
            any = true;
        }
    return any;
}

// The ticks over lo..hi on an axis `pixels` long: the smallest step of 1, 2 or 5 times a
// power of ten that keeps them 40 pixels apart and their labels (as wide as `labelWidth` says)
// 10 pixels apart, the labels written by the rule of the plane view's numbers.
struct Ticks {
    std::vector<Extended> at;
    std::vector<QString> labels;
};

template <typename Width>
Ticks fittingTicks(Extended lo, Extended hi, double pixels, Width labelWidth) {
    Ticks t;
    if (!(hi > lo) || !(pixels > 0)) return t;
    const Extended perPixel = (hi - lo) / pixels;
    TickStep step = tickStepAtLeast(40 * perPixel);
    for (int tries = 0; tries < 8; ++tries, step = nextTickStep(step)) {
        const Extended v = step.value();
        const Extended first = std::ceil(lo / v - 1e-9L), last = std::floor(hi / v + 1e-9L);
        if (!(first <= last) || last - first > 1000) return t;
        const std::vector<QString> labels =
            tickLabels(static_cast<long long>(first), static_cast<long long>(last), step);
        double widest = 0;
        for (const QString& l : labels)
            widest = std::max(widest, labelWidth(l));
        if (widest + 10 > static_cast<double>(v / perPixel) && tries < 7) continue;
        t.labels = labels;
        for (Extended k = first; k <= last; k += 1)
            t.at.push_back(k * v);
        return t;
    }
    return t;
}

// Writes `text` about (x, y): left, centre or right of x, and its top, middle or baseline at y.
enum class Level { Top, Middle, Baseline };
void write(platform::Surface& surface, Extended x, Extended y, const QString& text,
           platform::TextAlign align, Level level) {
    const platform::TextBox b = platform::Surface::measureText(text, align);
    if (level == Level::Top) y += b.ascent;
    if (level == Level::Middle) y += (b.ascent - b.descent) / 2;
    surface.text(x, y, text, align);
}

double textWidth(const QString& text) {
    return platform::Surface::measureText(text, platform::TextAlign::Left).width;
}

// The first of the samples where graph g reaches its largest (sign +1) or smallest (-1)
// finite value: the values that lie within 1e-5 of the graph's size of the extreme count as
// reaching it (the two ends of an ellipse's major axis have one curvature, up to the noise
// of the samples), and the sample taken is the peak of the first run of them.
int firstExtreme(const FrenetGraphData& d, int g, int sign) {
    const std::vector<Extended>& v = d.value[g];
    auto usable = [&](int i) {
        return finite(v[static_cast<std::size_t>(i)]) && finite(d.s[static_cast<std::size_t>(i)]);
    };
    int best = -1;
    Extended size = 0;
    for (int i = 0; i < d.count; ++i) {
        if (!usable(i)) continue;
        const Extended x = v[static_cast<std::size_t>(i)];
        size = std::max(size, std::fabs(x));
        if (best < 0 || sign * (x - v[static_cast<std::size_t>(best)]) > 0) best = i;
    }
    if (best < 0) return -1;
    const Extended extreme = v[static_cast<std::size_t>(best)], near = 1e-5L * size;
    for (int i = 0; i < d.count; ++i) {
        if (!usable(i) || sign * (extreme - v[static_cast<std::size_t>(i)]) > near) continue;
        while (i + 1 < d.count && usable(i + 1) &&
               sign * (v[static_cast<std::size_t>(i + 1)] - v[static_cast<std::size_t>(i)]) > 0)
            ++i;
        return i;
    }
    return best;
}

} // namespace

FrenetGraphData readFrenetGraphs() {
    FrenetGraphData d;
    const CurveKind k = AppState.shownKind;
    if (!AppState.curveDrawn || k == kPlaneImplicit || k == kSpaceImplicit) return d;
    if (isPlaneKind(k) && AppState.planeImplicit) return d;
    if (isSpaceKind(k) && AppState.spaceImplicit) return d;
    if (!isPlaneKind(k) && !isSpaceKind(k)) return d;
    d.available = true;
    d.space = isSpaceKind(k);
    d.count = (d.space ? SampleStore.spaceCount : SampleStore.planeCount) + 1;
    d.s.resize(static_cast<std::size_t>(d.count));
    d.value[0].resize(d.s.size());
    if (d.space) d.value[1].resize(d.s.size());
    if (!d.space) {
        const Extended s0 = planeSampleAt(0).s;
        for (int i = 0; i < d.count; ++i) {
            const PlaneSample& p = planeSampleAt(i);
            d.s[static_cast<std::size_t>(i)] = static_cast<Extended>(p.s) - s0;
            d.value[0][static_cast<std::size_t>(i)] = p.k;
        }
    } else {
        const bool intrinsic = k == kSpaceCurvatureTorsion;
        const Extended t0 = spaceSampleAt(0).t;
        Extended s = 0;
        for (int i = 0; i < d.count; ++i) {
            const SpaceSample& p = spaceSampleAt(i);
            if (intrinsic) {
                s = static_cast<Extended>(p.t) - t0;
            } else if (i > 0) {
                const Extended step =
                    (static_cast<Extended>(p.t) - spaceSampleAt(i - 1).t) * p.speed;
                if (finite(step)) s += step;
            }
            d.s[static_cast<std::size_t>(i)] = s;
            d.value[0][static_cast<std::size_t>(i)] = p.kappa;
            d.value[1][static_cast<std::size_t>(i)] = p.tau;
        }
    }
    for (int g = 0; g < d.graphs(); ++g) {
        d.highest[g] = firstExtreme(d, g, +1);
        d.lowest[g] = firstExtreme(d, g, -1);
    }
    return d;
}

GraphLayout layoutGraphs(const FrenetGraphData& data, int width, int height) {
    GraphLayout l;
    if (!data.available) return l;
    l.graphs = data.graphs();
    const double w = std::max(40, width - kLeft - kRight);
    const double all = std::max(40, height - kTop - kBottom - (l.graphs - 1) * kGap);
    const double h = std::floor(all / l.graphs);
    for (int g = 0; g < l.graphs; ++g)
        l.plot[g] = QRectF(kLeft, kTop + g * (h + kGap), std::floor(w), h);
    if (!finiteRange(data.s, l.sLo, l.sHi)) l.sLo = 0, l.sHi = 1;
    if (!(l.sHi > l.sLo)) l.sLo -= 0.5L, l.sHi += 0.5L;
    for (int g = 0; g < l.graphs; ++g) {
        // Only the values at a finite arc length are drawn.
        std::vector<Extended> shown;
        for (int i = 0; i < data.count; ++i)
            if (finite(data.s[static_cast<std::size_t>(i)]))
                shown.push_back(data.value[g][static_cast<std::size_t>(i)]);
        Extended lo = 0, hi = 0;
        if (!finiteRange(shown, lo, hi)) {
            l.lo[g] = -1, l.hi[g] = 1;
            continue;
        }
        const Extended size = std::max(std::fabs(lo), std::fabs(hi));
        if (hi - lo <= 5e-3L * size || hi - lo < 1e-30L) {
            const Extended c = (lo + hi) / 2, half = std::max(std::fabs(c) / 2, 0.5L);
            l.lo[g] = c - half, l.hi[g] = c + half;
        } else {
            const Extended margin = (hi - lo) * 0.08L;
            l.lo[g] = lo - margin, l.hi[g] = hi + margin;
        }
        if (!finite(l.hi[g] - l.lo[g])) l.lo[g] = lo, l.hi[g] = hi; // values near the limit
    }
    return l;
}

Extended graphX(const GraphLayout& l, Extended s) {
    const QRectF& b = l.plot[0];
    return b.left() + (s - l.sLo) / (l.sHi - l.sLo) * b.width();
}

Extended graphArcAt(const GraphLayout& l, Extended x) {
    const QRectF& b = l.plot[0];
    if (!(b.width() > 0)) return l.sLo;
    return l.sLo + (x - b.left()) / b.width() * (l.sHi - l.sLo);
}

Extended graphY(const GraphLayout& l, int g, Extended v) {
    const QRectF& b = l.plot[g];
    return b.bottom() - (v - l.lo[g]) / (l.hi[g] - l.lo[g]) * b.height();
}

int graphAt(const GraphLayout& l, Extended x, Extended y) {
    for (int g = 0; g < l.graphs; ++g)
        if (l.plot[g]
                .adjusted(-6, -6, 6, 6)
                .contains(static_cast<double>(x), static_cast<double>(y)))
            return g;
    return -1;
}

int nearestSampleByArc(const FrenetGraphData& data, Extended s) {
    int best = -1;
    Extended bestGap = 0;
    for (int i = 0; i < data.count; ++i) {
        const Extended gap = std::fabs(data.s[static_cast<std::size_t>(i)] - s);
        if (!finite(gap)) continue;
        if (best < 0 || gap < bestGap) best = i, bestGap = gap;
    }
    return best;
}

QString extremeText(Extended v) {
    char buf[64];
    if (!finite(v))
        return QString::fromLatin1(std::isnan(v) ? "NaN" : (v > 0 ? "Inf" : "-Inf"))
            .replace(QLatin1Char('-'), QChar(0x2212));
    if (v == 0 || std::fabs(v) >= 0.1L)
        std::snprintf(buf, sizeof buf, "%.2Lf", v);
    else
        std::snprintf(buf, sizeof buf, "%#.3Lg", v);
    QString text = QString::fromLatin1(buf);
    if (text.startsWith(QLatin1Char('-')) && text.mid(1).toDouble() == 0) text = text.mid(1);
    return text.replace(QLatin1Char('-'), QChar(0x2212));
}

namespace {

// A plotting box on whole logical pixels.
struct Box {
    int left, top, right, bottom;
    explicit Box(const QRectF& b)
        : left(static_cast<int>(b.left())), top(static_cast<int>(b.top())),
          right(static_cast<int>(b.right())), bottom(static_cast<int>(b.bottom())) {}
};

// Graph g's grid, zero line, box and ticks with their numbers (the arc length's under the last
// graph only). Leaves the black pen and the marks' stroke.
void drawGraphFrame(platform::Surface& surface, const GraphLayout& l, int g, const Box& b,
                    const Ticks& sTicks, const Ticks& vTicks) {
    using platform::TextAlign;
    // The grid under everything, then the zero line.
    surface.setStroke(platform::Stroke::Grid);
    surface.setPenColour(kGridColour);
    for (Extended s : sTicks.at) {
        const Extended x = std::rint(graphX(l, s));
        surface.moveToF(x, b.top + 1);
        surface.lineToF(x, b.bottom);
    }
    for (Extended v : vTicks.at) {
        const Extended y = std::rint(graphY(l, g, v));
        surface.moveToF(b.left + 1, y);
        surface.lineToF(b.right, y);
    }
    surface.setStroke(platform::Stroke::Axis);
    if (l.lo[g] < 0 && l.hi[g] > 0) {
        surface.setPenColour(kZeroColour);
        const Extended y = std::rint(graphY(l, g, 0));
        surface.moveToF(b.left + 1, y);
        surface.lineToF(b.right, y);
    }
    // The box and its ticks with their numbers.
    surface.setStroke(platform::Stroke::Mark);
    surface.setPenColour(kBlack);
    surface.rectangle(b.left, b.top, b.right + 1, b.bottom + 1, false);
    for (std::size_t n = 0; n < sTicks.at.size(); ++n) {
        const Extended x = std::rint(graphX(l, sTicks.at[n]));
        surface.moveToF(x, b.bottom);
        surface.lineToF(x, b.bottom + 4);
        if (g == l.graphs - 1)
            write(surface, x, b.bottom + 5, sTicks.labels[n], TextAlign::Centre, Level::Top);
    }
    for (std::size_t n = 0; n < vTicks.at.size(); ++n) {
        const Extended y = std::rint(graphY(l, g, vTicks.at[n]));
        surface.moveToF(b.left, y);
        surface.lineToF(b.left - 4, y);
        write(surface, b.left - 6, y, vTicks.labels[n], TextAlign::Right, Level::Middle);
    }
}

// Graph g's polyline in the pen in force, clipped to the inside of its box, with gaps at values
// or arc lengths that are not finite (a single sample a dot). Leaves that clip and the marks'
// stroke.
void drawGraphLine(platform::Surface& surface, const FrenetGraphData& data, const GraphLayout& l,
                   int g, const Box& b) {
    surface.setClip(QRect(b.left + 1, b.top + 1, b.right - b.left - 1, b.bottom - b.top - 1));
    surface.setStroke(platform::Stroke::Curve);
    bool down = false;
    for (int i = 0; i < data.count; ++i) {
        const Extended s = data.s[static_cast<std::size_t>(i)];
        const Extended v = data.value[g][static_cast<std::size_t>(i)];
        if (!finite(s) || !finite(v)) {
            down = false;
            continue;
        }
        const Extended x = graphX(l, s), y = graphY(l, g, v);
        if (down)
            surface.lineToF(x, y);
        else
            surface.moveToF(x, y);
        down = true;
    }
    if (data.count == 1 && finite(data.value[g][0]))
        surface.circleF(graphX(l, data.s[0]), graphY(l, g, data.value[g][0]),
                        graphX(l, data.s[0]) + 1, graphY(l, g, data.value[g][0]));
    surface.setStroke(platform::Stroke::Mark);
}

// Graph g's extremes: a ring in `colour` at each, its value beside it in black, over the whole
// surface.
void drawGraphExtremes(platform::Surface& surface, const FrenetGraphData& data,
                       const GraphLayout& l, int g, const Box& b, std::uint32_t colour,
                       const QRect& whole) {
    const int marks[2] = {data.highest[g], data.lowest[g]};
    for (int m = 0; m < 2; ++m) {
        const int i = marks[m];
        if (i < 0) continue;
        const Extended x = graphX(l, data.s[static_cast<std::size_t>(i)]);
        const Extended y = graphY(l, g, data.value[g][static_cast<std::size_t>(i)]);
        surface.setClip(whole);
        surface.setPenColour(colour);
        surface.circleF(x, y, x + 3, y);
        surface.setPenColour(kBlack);
        const QString label = QString::fromUtf8(m == 0 ? "máx " : "mín ") +
                              extremeText(data.value[g][static_cast<std::size_t>(i)]);
        const bool rightHalf = x > l.plot[g].center().x();
        const double w = textWidth(label);
        const Extended lx = rightHalf ? std::max<Extended>(x - 6 - w, b.left + 2)
                                      : std::min<Extended>(x + 6, b.right - 2 - w);
        const Extended ly = m == 0 ? std::max<Extended>(y - 3, b.top + 14)
                                   : std::min<Extended>(y + 4, b.bottom - 14);
        write(surface, lx, ly, label, platform::TextAlign::Left,
              m == 0 ? Level::Baseline : Level::Top);
    }
}

} // namespace

void drawGraphs(platform::Surface& surface, const FrenetGraphData& data, const GraphLayout& l) {
    surface.setRasterMode(platform::RasterMode::Copy);
    const QRect whole(0, 0, surface.width(), surface.height());
    surface.setClip(whole);
    surface.clearWhite();
    if (!data.available || l.graphs == 0) {
        surface.setPenColour(kBlack);
        return;
    }
    using platform::TextAlign;
    const QRectF& first = l.plot[0];
    const Ticks sTicks = fittingTicks(l.sLo, l.sHi, first.width(), textWidth);
    for (int g = 0; g < l.graphs; ++g) {
        const Box b(l.plot[g]);
        const Ticks vTicks =
            fittingTicks(l.lo[g], l.hi[g], l.plot[g].height(), [](const QString&) { return 14.0; });
        drawGraphFrame(surface, l, g, b, sTicks, vTicks);
        const std::uint32_t colour = g == 0 ? kCurvatureColour : kTorsionColour;
        surface.setPenColour(colour);
        write(surface, b.left, b.top - 4, QString::fromUtf8(g == 0 ? "κ(s)" : "τ(s)"),
              TextAlign::Left, Level::Baseline);
        drawGraphLine(surface, data, l, g, b);
        drawGraphExtremes(surface, data, l, g, b, colour, whole);
        surface.setClip(whole);
    }
    surface.setPenColour(kBlack);
    const QRectF& last = l.plot[l.graphs - 1];
    write(surface, last.right(), last.bottom() + 19, QStringLiteral("s"), TextAlign::Right,
          Level::Top);
}
