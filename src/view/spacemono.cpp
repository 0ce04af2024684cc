#include "view/spacemono.h"

#include "platform/convert.h"
#include "platform/surface.h"
#include "store/store.h"
#include "view/axislabels.h"
#include "view/fit/spacefit.h"
#include "view/pullin.h"
#include "view/spaceview.h"

#include <QWidget>
#include <cmath>
#include <cstdlib>

namespace {

// The central eye's image of a point: whether it is near enough to draw to (both
// coordinates, rounded, nearer than kFarPixels; one that is not finite is far), and where: its
// device pixel on the screen, each point rounded once, or the point itself for a vector
// picture.
struct Seen {
    ScreenPointF at;
    platform::Surface::DevicePoint pixel;
    bool near = false;
};

bool nearCoordinate(Extended v) {
    return std::fabs(v) < kFarPixels - 0.5L; // rint(v) reaches kFarPixels from here on
}

bool drawsVectors() {
    return AppState.drawDC && AppState.drawDC->vectorSink();
}

Seen see(const Vec3f& p, bool vector) {
    Seen s;
    s.at = projectEyeF(kCentralEye, p);
    s.near = nearCoordinate(s.at.x) && nearCoordinate(s.at.y);
    if (s.near && !vector && AppState.drawDC)
        s.pixel = AppState.drawDC->devicePointWithin(s.at.x, s.at.y);
    return s;
}

void join(const Seen& a, const Seen& b, bool vector) {
    platform::Surface* d = AppState.drawDC;
    if (!d || !a.near || !b.near) return;
    if (vector) return drawLine(d, a.at, b.at);
    d->moveTo(a.pixel);
    d->lineTo(b.pixel);
}

// The colour a pen shows when it is XOR-ed on white.
std::uint32_t shownOnWhite(Colour xorPen) {
    return ColourTable[xorPen].rgb() ^ 0xffffffu;
}

bool legendToolTipSet = false;

// The legend of the trihedron's colours along the foot of the area, or, where it does not
// fit, the same words as the drawing area's tooltip.
void drawTrihedronLegend() {
    platform::Surface* d = AppState.drawDC;
    const QString words[3] = {QStringLiteral("T tangente"), QStringLiteral("N normal"),
                              QStringLiteral("B binormal")};
    constexpr double kGap = 14;
    double width = -kGap;
    for (const QString& w : words)
        width += platform::Surface::measureText(w, platform::TextAlign::Left).width + kGap;
    const Rect16& r = AppState.drawRect;
    const bool fits = width + 8 <= r.width() - 2;
    QWidget* area = AppState.drawArea;
    if (area && !fits) {
        area->setToolTip(QStringLiteral("T tangente (rojo), N normal (verde), B binormal (azul)"));
        legendToolTipSet = true;
    } else if (area && legendToolTipSet) {
        area->setToolTip(QString());
        legendToolTipSet = false;
    }
    if (!d || !fits) return;
    const platform::TextBox b =
        platform::Surface::measureText(QStringLiteral("T"), platform::TextAlign::Left);
    double x = r.left + 5;
    const double y = r.bottom - 4 - b.descent;
    for (int k = 0; k < 3; ++k) {
        d->setPenColour(shownOnWhite(trihedronPen(k)));
        d->text(x, y, words[k], platform::TextAlign::Left);
        x += platform::Surface::measureText(words[k], platform::TextAlign::Left).width + kGap;
    }
    selectPen(Colour::Black); // the surface's pen back to the record's
}

} // namespace

Colour trihedronPen(int k) {
    return k == 0 ? Colour::TangentXor : k == 1 ? Colour::NormalXor : Colour::BinormalXor;
}

void drawMonoCurveAndAxes() {
    setCopyMode();
    selectPen(Colour::Black);
    selectStroke(platform::Stroke::Curve);
    const bool vector = drawsVectors();
    Seen last = see(positionOf(spaceSampleAt(0)), vector);
    for (int i = 1; i <= SampleStore.spaceCount; ++i) {
        const Seen next = see(positionOf(spaceSampleAt(i)), vector);
        if (spaceSampleAt(i).t > 0 || !AppState.spaceImplicit) join(last, next, vector);
        last = next;
    }
    selectStroke(platform::Stroke::Axis);
    selectPen(Colour::Grey);
    const Seen origin = see({0, 0, 0}, vector);
    const Vec3f ends[3] = {{1.5f, 0, 0}, {0, 1.5f, 0}, {0, 0, 1.5f}};
    Seen seen[3];
    for (int k = 0; k < 3; ++k) {
        seen[k] = see(ends[k], vector);
        join(origin, seen[k], vector);
    }
    selectStroke(platform::Stroke::Mark);
    selectPen(Colour::TextGrey);
    for (int k = 0; k < 3; ++k)
        if (origin.near && seen[k].near) drawSpaceAxisName(k, origin.at, seen[k].at);
    if (!AppState.spaceImplicit) drawTrihedronLegend();
    setRasterMode(kXorDraw);
}

void drawMonoSegment(const Vec3f& p, const Vec3f& q) {
    setCopyMode();
    selectPen(Colour::Black);
    const bool vector = drawsVectors();
    join(see(p, vector), see(q, vector), vector);
    setRasterMode(kXorDraw);
}

void drawMonoFrameSegment(const Vec3f& p, const Vec3f& q, Colour pen, ScreenPoint& base,
                          ScreenPoint& end, ScreenPointF& drawnBase, ScreenPointF& drawnEnd) {
    frameEye(kCentralEye, p, q, base, end, drawnBase, drawnEnd);
    drawMonoMark(drawnBase, drawnEnd, pen);
}

void drawMonoMark(ScreenPointF base, ScreenPointF end, Colour pen) {
    selectPen(pen);
    drawLine(AppState.drawDC, base, end);
}

void drawStereoAxisNames() {
    const Vec3f ends[3] = {{1.5f, 0, 0}, {0, 1.5f, 0}, {0, 0, 1.5f}};
    setCopyMode();
    for (int eye : {kLeftEye, kRightEye}) {
        selectPen(eye == kLeftEye ? Colour::LightCyan : Colour::LightRed);
        const ScreenPointF origin = projectEyeF(eye, {0, 0, 0});
        for (int k = 0; k < 3; ++k)
            drawSpaceAxisName(k, origin, projectEyeF(eye, ends[k]));
    }
    setRasterMode(kXorDraw);
}
