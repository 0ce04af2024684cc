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

void drawPlaneFigureAxes() {
    platform::Surface* d = AppState.drawDC;
    const ViewOptions& options = AppState.viewOptions;
    setCopyMode();
    const Area a = figureArea();
    const Extended S = AppState.planeScale, x0 = AppState.planeOffsetX, y0 = AppState.planeOffsetY;
    if (!(S > 0) || !std::isfinite(S) || !std::isfinite(x0) || !std::isfinite(y0)) return;

    // The step: ticks at least kMinTickGap apart, and far enough apart for the widest label
    // of the x axis and for two lines of text on the y axis.
    const platform::TextBox line =
        platform::Surface::measureText(QStringLiteral("0"), platform::TextAlign::Left);
    TickStep step = tickStepAtLeast(kMinTickGap / S);
    long long xFirst = 0, xLast = -1, yFirst = 0, yLast = -1;
    bool xTicks = false, yTicks = false;
    std::vector<QString> xLabels, yLabels;
    for (int tries = 0; tries < 8; ++tries) {
        const Extended value = step.value();
        xTicks = ticksIn(a.left, a.right, x0, 1, value, xFirst, xLast);
        yTicks = ticksIn(a.top, a.bottom, y0, -1, value, yFirst, yLast);
        xLabels = xTicks ? tickLabels(xFirst, xLast, step) : std::vector<QString>{};
        yLabels = yTicks ? tickLabels(yFirst, yLast, step) : std::vector<QString>{};
        const Extended gap = S * value;
        if (gap >= widest(xLabels) + kLabelGap && gap >= 2 * (line.ascent + line.descent)) break;
        step = nextTickStep(step);
    }
    const Extended value = step.value();
    auto screenX = [&](long long n) { return S * (n * value) + x0; };
    auto screenY = [&](long long n) { return y0 - S * (n * value); };

    if (d && options.grid) {
        selectStroke(platform::Stroke::Grid);
        selectPen(Colour::GridGrey);
        for (long long n = xFirst; xTicks && n <= xLast; ++n) {
            d->moveToF(screenX(n), a.top);
            d->lineToF(screenX(n), a.bottom);
        }
        for (long long n = yFirst; yTicks && n <= yLast; ++n) {
            d->moveToF(a.left, screenY(n));
            d->lineToF(a.right, screenY(n));
        }
    }

    // The axes across the area, where they are in it, with their ticks.
    const bool xAxisShown = y0 >= a.top && y0 < a.bottom;
    const bool yAxisShown = x0 >= a.left && x0 < a.right;
    selectStroke(platform::Stroke::Axis);
    selectPen(Colour::Grey);
    if (d && xAxisShown) {
        d->moveToF(a.left, y0);
        d->lineToF(a.right, y0);
        for (long long n = xFirst; xTicks && n <= xLast; ++n) {
            d->moveToF(screenX(n), y0 - kTickHalf);
            d->lineToF(screenX(n), y0 + kTickHalf);
        }
    }
    if (d && yAxisShown) {
        d->moveToF(x0, a.top);
        d->lineToF(x0, a.bottom);
        for (long long n = yFirst; yTicks && n <= yLast; ++n) {
            d->moveToF(x0 - kTickHalf, screenY(n));
            d->lineToF(x0 + kTickHalf, screenY(n));
        }
    }
    selectStroke(platform::Stroke::Mark);
    if (!options.axisNumbers) return;

    selectPen(Colour::TextGrey);
    Layout layout(a);
    const QRectF& in = layout.inside();
    using platform::TextAlign;
    // The row of the x numbers: under the axis, over it where there is no room below, or along
    // the nearer edge when the axis is out of view. The column of the y numbers likewise.
    const double ascent = line.ascent, descent = line.descent;
    const double yAxis = static_cast<double>(y0), xAxis = static_cast<double>(x0);
    double row;
    if (!xAxisShown)
        row = yAxis < in.top() ? in.top() + ascent + 1 : in.bottom() - descent - 1;
    else if (yAxis + kAxisGap + ascent + descent < in.bottom())
        row = yAxis + kAxisGap + ascent;
    else
        row = yAxis - kAxisGap - descent;
    TextAlign columnAlign;
    double column;
    const double yWidest = widest(yLabels);
    if (!yAxisShown) {
        columnAlign = xAxis < in.left() ? TextAlign::Left : TextAlign::Right;
        column = xAxis < in.left() ? in.left() + 1 : in.right() - 1;
    } else if (xAxis - kAxisGap - yWidest > in.left()) {
        columnAlign = TextAlign::Right;
        column = xAxis - kAxisGap;
    } else {
        columnAlign = TextAlign::Left;
        column = xAxis + kAxisGap;
    }

    // The names first, at the positive ends: "x" at the right end of its row, over the axis
    // when it is shown; "y" at the top of its column, beside the axis.
    const double nameRow = xAxisShown && yAxis - kAxisGap - descent - ascent > in.top()
                               ? yAxis - kAxisGap - descent
                               : row;
    layout.write(QStringLiteral("x"), TextAlign::Right, in.right() - 1, nameRow);
    const double nameColumn = yAxisShown ? xAxis + kAxisGap : column;
    layout.write(QStringLiteral("y"), yAxisShown ? TextAlign::Left : columnAlign, nameColumn,
                 in.top() + ascent + 1);

    // The x numbers; where the y axis crosses, the 0 goes beside it.
    for (long long n = xFirst; xTicks && n <= xLast; ++n) {
        const QString& label = xLabels[static_cast<std::size_t>(n - xFirst)];
        const double x = static_cast<double>(screenX(n));
        if (n == 0 && yAxisShown && xAxisShown)
            layout.write(label, columnAlign, columnAlign == TextAlign::Right ? x - 3 : x + 3, row);
        else
            layout.write(label, TextAlign::Centre, x, row);
    }
    // The y numbers, centred on their ticks; the 0 of the origin is written once, on the x axis.
    const double middle = (ascent - descent) / 2;
    for (long long n = yFirst; yTicks && n <= yLast; ++n) {
        if (n == 0 && xAxisShown && yAxisShown) continue;
        const QString& label = yLabels[static_cast<std::size_t>(n - yFirst)];
        layout.write(label, columnAlign, column, static_cast<double>(screenY(n)) + middle);
    }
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
