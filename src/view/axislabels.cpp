#include "view/axislabels.h"

#include "platform/surface.h"
#include "view/drawing.h"

#include <QRectF>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr QChar kMinus(0x2212);
// Ticks lie at least this far apart (logical pixels), and a label keeps this much room from
// its neighbour.
constexpr Extended kMinTickGap = 36;
constexpr double kLabelGap = 10;
// Half the length of a tick, in logical pixels, and the gap between an axis and its labels.
constexpr Extended kTickHalf = 3.5;
constexpr double kAxisGap = 5;
// Tick numbers beyond this cannot be written short and distinct.
constexpr long long kMaxTickIndex = 1000000000000LL;

QString withSign(bool negative, QString digits) {
    return negative ? QString(kMinus) + digits : digits;
}

// m * 10^e in fixed point: -e decimals when e < 0 (the step's, kept for every label, so
// 1.0 next to 0.5), none otherwise; empty when it would be longer than 24 characters.
QString fixedLabel(long long m, int e) {
    if (m == 0) return QStringLiteral("0");
    const bool negative = m < 0;
    QString digits = QString::number(std::llabs(m));
    if (e >= 0) {
        if (digits.size() + e > 24) return {};
        return withSign(negative, digits + QString(e, QLatin1Char('0')));
    }
    const int decimals = -e;
    if (decimals > 24) return {};
    if (digits.size() <= decimals)
        digits = QString(decimals + 1 - digits.size(), QLatin1Char('0')) + digits;
    digits.insert(digits.size() - decimals, QLatin1Char('.'));
    return withSign(negative, digits);
}

// m * 10^e as "d.ddde<exponent>" with no trailing zeros in the mantissa.
QString scientificLabel(long long m, int e) {
    if (m == 0) return QStringLiteral("0");
    const bool negative = m < 0;
    QString digits = QString::number(std::llabs(m));
    const int exponent = e + static_cast<int>(digits.size()) - 1;
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    QString mantissa = digits.left(1);
    if (digits.size() > 1) mantissa += QLatin1Char('.') + digits.mid(1);
    const QString power =
        exponent < 0 ? QString(kMinus) + QString::number(-exponent) : QString::number(exponent);
    return withSign(negative, mantissa + QLatin1Char('e') + power);
}

// The part of the drawing area the figure uses: inside the control's frame.
struct Area {
    Extended left, top, right, bottom; // logical pixels, right and bottom exclusive
};

Area figureArea() {
    const Rect16& d = AppState.drawRect;
    return {static_cast<Extended>(d.left) + 1, static_cast<Extended>(d.top) + 1,
            static_cast<Extended>(d.right) - 1, static_cast<Extended>(d.bottom) - 1};
}

// The labels already written, so that no other overlaps them.
class Layout {
  public:
    explicit Layout(const Area& a)
        : inside_(static_cast<double>(a.left) + 1, static_cast<double>(a.top) + 1,
                  static_cast<double>(a.right - a.left) - 2,
                  static_cast<double>(a.bottom - a.top) - 2) {}
    const QRectF& inside() const { return inside_; }
    // The box of `text` written at (x, baseline y) with `align`.
    static QRectF boxOf(const QString& text, platform::TextAlign align, double x, double y) {
        const platform::TextBox b = platform::Surface::measureText(text, align);
        return QRectF(x + b.left, y - b.ascent, b.width, b.ascent + b.descent);
    }
    // Writes the text when its box lies inside the area and clear of every other label.
    bool write(const QString& text, platform::TextAlign align, double x, double y) {
        if (text.isEmpty() || !std::isfinite(x) || !std::isfinite(y)) return false;
        const QRectF box = boxOf(text, align, x, y);
        if (!inside_.contains(box)) return false;
        const QRectF room = box.adjusted(-2, -1, 2, 1);
        for (const QRectF& other : placed_)
            if (other.intersects(room)) return false;
        placed_.push_back(box);
        if (AppState.drawDC) AppState.drawDC->text(x, y, text, align);
        return true;
    }

  private:
    QRectF inside_;
    std::vector<QRectF> placed_;
};

// The ticks n * step on one axis whose screen coordinate offset + sign * S * n * step lies in
// [lo, hi): the first and last n, false when there is none or too many to label.
bool ticksIn(Extended lo, Extended hi, Extended offset, Extended sign, Extended step,
             long long& first, long long& last) {
    const Extended s = AppState.planeScale * sign * step;
    if (!std::isfinite(s) || s == 0 || !std::isfinite(offset)) return false;
    const Extended a = (lo - offset) / s, b = (hi - offset) / s;
    const Extended f = std::ceil(std::min(a, b)), l = std::floor(std::max(a, b));
    if (!(f <= l) || std::fabs(f) > kMaxTickIndex || std::fabs(l) > kMaxTickIndex) return false;
    first = static_cast<long long>(f);
    last = static_cast<long long>(l);
    return true;
}

double widest(const std::vector<QString>& labels) {
    double w = 0;
    for (const QString& s : labels)
        w = std::max(w, platform::Surface::measureText(s, platform::TextAlign::Left).width);
    return w;
}

} // namespace

Extended TickStep::value() const {
    return c * std::pow(10.0L, static_cast<Extended>(e));
}

TickStep tickStepAtLeast(Extended length) {
    if (!(length > 0) || !std::isfinite(length)) return {};
    int e = static_cast<int>(std::floor(std::log10(length)));
    TickStep s{1, e};
    // log10 may miss by one at a power of ten: step down, then up to the first that is long
    // enough.
    s.e -= 1;
    while (s.value() < length)
        s = nextTickStep(s);
    return s;
}

TickStep nextTickStep(TickStep s) {
    if (s.c == 1) return {2, s.e};
    if (s.c == 2) return {5, s.e};
    return {1, s.e + 1};
}

std::vector<QString> tickLabels(long long first, long long last, TickStep step) {
    std::vector<QString> fixed, scientific;
    if (first > last || std::llabs(first) > kMaxTickIndex || std::llabs(last) > kMaxTickIndex)
        return {};
    bool fixedFits = true;
    int fixedLength = 0, scientificLength = 0;
    for (long long n = first; n <= last; ++n) {
        const long long m = n * step.c;
        fixed.push_back(fixedLabel(m, step.e));
        scientific.push_back(scientificLabel(m, step.e));
        if (fixed.back().isEmpty()) fixedFits = false;
        fixedLength = std::max(fixedLength, static_cast<int>(fixed.back().size()));
        scientificLength = std::max(scientificLength, static_cast<int>(scientific.back().size()));
    }
    if (!fixedFits || (fixedLength > 5 && scientificLength < fixedLength)) return scientific;
    return fixed;
}

namespace {

// The ticks of one axis at a step: the first and last n and their labels; none when `any` is
// false.
struct AxisTicks {
    bool any = false;
    long long first = 0, last = -1;
    std::vector<QString> labels;
};

// The plane figure's geometry: the area, the scale, the origin on the screen and the ticks of
// both axes at the step `value`.
struct PlaneFrame {
    Area a;
    Extended S, x0, y0;
    Extended value = 0;
    AxisTicks x{}, y{};
    platform::TextBox line{}; // the box of one line of text
    Extended screenX(long long n) const { return S * (n * value) + x0; }
    Extended screenY(long long n) const { return y0 - S * (n * value); }
    bool xAxisShown() const { return y0 >= a.top && y0 < a.bottom; }
    bool yAxisShown() const { return x0 >= a.left && x0 < a.right; }
};

void ticksAt(AxisTicks& t, Extended lo, Extended hi, Extended offset, Extended sign,
             TickStep step) {
    t.any = ticksIn(lo, hi, offset, sign, step.value(), t.first, t.last);
    t.labels = t.any ? tickLabels(t.first, t.last, step) : std::vector<QString>{};
}

// The step: ticks at least kMinTickGap apart, and far enough apart for the widest label of the
// x axis and for two lines of text on the y axis. After eight tries the step is the next one
// up, while the ticks stay those of the last try.
void chooseTicks(PlaneFrame& f) {
    TickStep step = tickStepAtLeast(kMinTickGap / f.S);
    for (int tries = 0; tries < 8; ++tries) {
        ticksAt(f.x, f.a.left, f.a.right, f.x0, 1, step);
        ticksAt(f.y, f.a.top, f.a.bottom, f.y0, -1, step);
        const Extended gap = f.S * step.value();
        if (gap >= widest(f.x.labels) + kLabelGap && gap >= 2 * (f.line.ascent + f.line.descent))
            break;
        step = nextTickStep(step);
    }
    f.value = step.value();
}

void drawGrid(platform::Surface& d, const PlaneFrame& f) {
    for (long long n = f.x.first; f.x.any && n <= f.x.last; ++n) {
        d.moveToF(f.screenX(n), f.a.top);
        d.lineToF(f.screenX(n), f.a.bottom);
    }
    for (long long n = f.y.first; f.y.any && n <= f.y.last; ++n) {
        d.moveToF(f.a.left, f.screenY(n));
        d.lineToF(f.a.right, f.screenY(n));
    }
}

// The axes across the area, where they are in it, with their ticks.
void drawAxes(platform::Surface& d, const PlaneFrame& f) {
    if (f.xAxisShown()) {
        d.moveToF(f.a.left, f.y0);
        d.lineToF(f.a.right, f.y0);
        for (long long n = f.x.first; f.x.any && n <= f.x.last; ++n) {
            d.moveToF(f.screenX(n), f.y0 - kTickHalf);
            d.lineToF(f.screenX(n), f.y0 + kTickHalf);
        }
    }
    if (f.yAxisShown()) {
        d.moveToF(f.x0, f.a.top);
        d.lineToF(f.x0, f.a.bottom);
        for (long long n = f.y.first; f.y.any && n <= f.y.last; ++n) {
            d.moveToF(f.x0 - kTickHalf, f.screenY(n));
            d.lineToF(f.x0 + kTickHalf, f.screenY(n));
        }
    }
}

// The row of the x numbers: under the axis, over it where there is no room below, or along
// the nearer edge when the axis is out of view.
double numbersRow(const PlaneFrame& f, const QRectF& in) {
    const double ascent = f.line.ascent, descent = f.line.descent;
    const double yAxis = static_cast<double>(f.y0);
    if (!f.xAxisShown())
        return yAxis < in.top() ? in.top() + ascent + 1 : in.bottom() - descent - 1;
    if (yAxis + kAxisGap + ascent + descent < in.bottom()) return yAxis + kAxisGap + ascent;
    return yAxis - kAxisGap - descent;
}

// The column of the y numbers: left of the axis, right of it where there is no room on the
// left, or along the nearer edge when the axis is out of view.
struct Column {
    platform::TextAlign align;
    double x;
};

Column numbersColumn(const PlaneFrame& f, const QRectF& in) {
    using platform::TextAlign;
    const double xAxis = static_cast<double>(f.x0);
    if (!f.yAxisShown()) {
        if (xAxis < in.left()) return {TextAlign::Left, in.left() + 1};
        return {TextAlign::Right, in.right() - 1};
    }
    if (xAxis - kAxisGap - widest(f.y.labels) > in.left())
        return {TextAlign::Right, xAxis - kAxisGap};
    return {TextAlign::Left, xAxis + kAxisGap};
}

// The names at the positive ends: "x" at the right end of its row, over the axis when it is
// shown; "y" at the top of its column, beside the axis.
void writeNames(Layout& layout, const PlaneFrame& f, double row, Column column) {
    using platform::TextAlign;
    const QRectF& in = layout.inside();
    const double ascent = f.line.ascent, descent = f.line.descent;
    const double yAxis = static_cast<double>(f.y0), xAxis = static_cast<double>(f.x0);
    const double nameRow = f.xAxisShown() && yAxis - kAxisGap - descent - ascent > in.top()
                               ? yAxis - kAxisGap - descent
                               : row;
    layout.write(QStringLiteral("x"), TextAlign::Right, in.right() - 1, nameRow);
    const bool beside = f.yAxisShown();
    layout.write(QStringLiteral("y"), beside ? TextAlign::Left : column.align,
                 beside ? xAxis + kAxisGap : column.x, in.top() + ascent + 1);
}

// The x numbers; where the y axis crosses, the 0 goes beside it.
void writeXNumbers(Layout& layout, const PlaneFrame& f, double row, Column column) {
    using platform::TextAlign;
    const bool origin = f.yAxisShown() && f.xAxisShown();
    for (long long n = f.x.first; f.x.any && n <= f.x.last; ++n) {
        const QString& label = f.x.labels[static_cast<std::size_t>(n - f.x.first)];
        const double x = static_cast<double>(f.screenX(n));
        if (n == 0 && origin)
            layout.write(label, column.align, column.align == TextAlign::Right ? x - 3 : x + 3,
                         row);
        else
            layout.write(label, TextAlign::Centre, x, row);
    }
}

// The y numbers, centred on their ticks; the 0 of the origin is written once, on the x axis.
void writeYNumbers(Layout& layout, const PlaneFrame& f, Column column) {
    const double middle = (f.line.ascent - f.line.descent) / 2;
    const bool origin = f.xAxisShown() && f.yAxisShown();
    for (long long n = f.y.first; f.y.any && n <= f.y.last; ++n) {
        if (n == 0 && origin) continue;
        const QString& label = f.y.labels[static_cast<std::size_t>(n - f.y.first)];
        layout.write(label, column.align, column.x, static_cast<double>(f.screenY(n)) + middle);
    }
}

} // namespace

void drawPlaneFigureAxes() {
    platform::Surface* d = AppState.drawDC;
    const ViewOptions& options = AppState.viewOptions;
    setCopyMode();
    PlaneFrame f{figureArea(), AppState.planeScale, AppState.planeOffsetX, AppState.planeOffsetY};
    if (!(f.S > 0) || !std::isfinite(f.S) || !std::isfinite(f.x0) || !std::isfinite(f.y0)) return;
    f.line = platform::Surface::measureText(QStringLiteral("0"), platform::TextAlign::Left);
    chooseTicks(f);

    if (d && options.grid) {
        selectStroke(platform::Stroke::Grid);
        selectPen(Colour::GridGrey);
        drawGrid(*d, f);
    }
    selectStroke(platform::Stroke::Axis);
    selectPen(Colour::Grey);
    if (d) drawAxes(*d, f);
    selectStroke(platform::Stroke::Mark);
    if (!options.axisNumbers) return;

    selectPen(Colour::TextGrey);
    Layout layout(f.a);
    const double row = numbersRow(f, layout.inside());
    const Column column = numbersColumn(f, layout.inside());
    writeNames(layout, f, row, column);
    writeXNumbers(layout, f, row, column);
    writeYNumbers(layout, f, column);
}

void drawSpaceAxisName(int axis, ScreenPointF origin, ScreenPointF end) {
    platform::Surface* d = AppState.drawDC;
    if (!d || axis < 0 || axis > 2) return;
    const Extended dx = end.x - origin.x, dy = end.y - origin.y;
    const Extended length = std::hypot(dx, dy);
    if (!std::isfinite(length) || std::fabs(end.x) > 1e6L || std::fabs(end.y) > 1e6L) return;
    static const char* const names[3] = {"x", "y", "z"};
    const platform::TextBox b = platform::Surface::measureText(QString::fromLatin1(names[axis]),
                                                               platform::TextAlign::Centre);
    // The middle of the name lies 8 pixels beyond the end, along the axis.
    const Extended ux = length > 0 ? dx / length : 0, uy = length > 0 ? dy / length : -1;
    const Extended cx = end.x + 8 * ux, cy = end.y + 8 * uy;
    d->text(cx, cy + (b.ascent - b.descent) / 2, QString::fromLatin1(names[axis]),
            platform::TextAlign::Centre);
}
