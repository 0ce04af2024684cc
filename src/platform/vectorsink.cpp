/*
 * Turns drawing calls in logical pixels into shapes with final page coordinates and colours, and
 * hands them to a back end that paints through a QPainter or writes SVG text. Line segments are
 * not painted at once: they gather in a list of polylines that share one colour and one kind of
 * stroke. Each operation that paints something else, or changes the clip or the kind of stroke,
 * first flushes that list, which keeps the painting order. Each back end also empties it in its
 * own destructor, while its painting overrides can still be called.
 */
#include "platform/vectorsink.h"

#include "platform/clipline.h"

#include <QIODevice>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The back ends' coordinates stay within a million pixels of the origin, where their numbers
// are sane: a line that goes farther is cut there on its own line.
constexpr long double kRange = 1e6L;
constexpr ClipBox kRangeBox{-kRange, -kRange, kRange, kRange};

// A coordinate as painted: the pixel's centre; far points held at the range (texts, circles),
// NaN at 0 as the image takes it.
double painted(long double v) {
    // NaN is tested first because a clamp would let it through. Otherwise pixel 3 gives 3.5.
    if (std::isnan(v)) return 0.5;
    return static_cast<double>(std::clamp<long double>(v, -kRange, kRange)) + 0.5;
}

// XOR on white complements the pen: red 0x0000ff becomes 0xffff00, which is cyan with red in the
// low byte. The mask drops whatever lies above the 24 colour bits.
VectorSink::Rgb shown(VectorSink::Rgb pen, RasterMode mode) {
    return (mode == RasterMode::Xor ? pen ^ 0xffffffu : pen) & 0xffffffu;
}

QColor qColour(VectorSink::Rgb c) {
    return QColor(static_cast<int>(c & 0xffu), static_cast<int>((c >> 8) & 0xffu),
                  static_cast<int>((c >> 16) & 0xffu));
}

} // namespace

// ---- the operations, common to the back ends

void VectorSink::flush() {
    if (!lines_.empty()) strokeLines(lines_, lineColour_);
    lines_.clear();
}

void VectorSink::setClip(const QRect& logical) {
    // The held lines were drawn under the old clip, so they are painted before it changes.
    flush();
    clipTo(QRectF(logical));
}

void VectorSink::clearWhite(int width, int height) {
    flush();
    clearPage(width, height);
}

// The pen keeps the unclamped position, so that lineTo can cut a far segment along its true
// direction.
void VectorSink::moveTo(long double x, long double y) {
    penX_ = std::isnan(x) ? 0 : x;
    penY_ = std::isnan(y) ? 0 : y;
}

double VectorSink::lineWidth() const {
    switch (stroke_) {
    case Stroke::Curve:
        return kCurveWidth;
    case Stroke::Grid:
        return kGridWidth;
    case Stroke::Axis:
    case Stroke::Mark:
        break;
    }
    return kLineWidth;
}

// Takes the colour after the raster mode is applied, so an XOR pen of 0x373737 also counts as the
// light axis grey. The grid ignores the pen altogether.
VectorSink::Rgb VectorSink::strokeColour(Rgb shownColour) const {
    // The screen's light grey of the axes (200, 200, 200) is darkened; axes in other colours (the
    // eyes' colours of a stereo pair) keep theirs.
    if (stroke_ == Stroke::Axis && shownColour == 0xc8c8c8u) return kAxisGrey;
    if (stroke_ == Stroke::Grid) return kGridGrey;
    return shownColour;
}

void VectorSink::setStroke(Stroke s) {
    if (s == stroke_) return;
    // Back ends read lineWidth() when they stroke, so lines held from the previous kind must be
    // painted before stroke_ changes.
    flush();
    stroke_ = s;
}

void VectorSink::text(long double x, long double y, const QString& s, TextAlign align, Rgb pen) {
    if (s.isEmpty()) return;
    flush();
    // The text's anchor is a point, not a pixel: no half-pixel shift.
    writeText(painted(x) - 0.5, painted(y) - 0.5, s, align, pen & 0xffffffu);
}

void VectorSink::lineTo(long double x, long double y, Rgb pen, RasterMode mode) {
    long double ax = penX_, ay = penY_;
    // The pen moves to the uncut end point before any clipping, so the next segment starts from
    // the right place even when this one is dropped.
    moveTo(x, y);
    long double bx = penX_, by = penY_;
    // A segment that leaves the range keeps its true direction up to the range's edge.
    if (!(kRangeBox.contains(ax, ay) && kRangeBox.contains(bx, by)) &&
        !clipSegmentToBox(ax, ay, bx, by, kRangeBox))
        return;
    const Point from{painted(ax), painted(ay)}, to{painted(bx), painted(by)};
    const Rgb colour = strokeColour(shown(pen, mode));
    // A held list has a single colour, so a new colour paints the old list first.
    if (!lines_.empty() && colour != lineColour_) flush();
    lineColour_ = colour;
    // A segment that starts exactly where the last one ended extends its polyline; otherwise a new
    // one begins. (0,0) to (10,0) to (10,5) gives the single run 0.5,0.5 10.5,0.5 10.5,5.5. Exact
    // comparison works because both values come from the same pen position through painted().
    if (lines_.empty() || !(lines_.back().back() == from)) lines_.push_back({from});
    lines_.back().push_back(to);
}

void VectorSink::rectangle(int left, int top, int right, int bottom, bool filled, Rgb pen,
                           RasterMode mode) {
    // The sizes are taken in 64 bits because the difference of two ints can overflow. An empty or
    // reversed box draws nothing.
    if (static_cast<long long>(right) - left < 1 || static_cast<long long>(bottom) - top < 1)
        return;
    flush();
    if (filled)
        fill(
            QRectF(left, top, static_cast<double>(right) - left, static_cast<double>(bottom) - top),
            0xffffffu);
    // The outline runs through the centres of the border pixels, while the fill covers them whole:
    // for left 0 and right 10 the fill spans 0 to 10 and the outline 0.5 to 9.5.
    strokeRect(QRectF(left + 0.5, top + 0.5, static_cast<double>(right) - left - 1,
                      static_cast<double>(bottom) - top - 1),
               strokeColour(shown(pen, mode)));
}

void VectorSink::ellipse(int left, int top, int right, int bottom, bool filled, Rgb pen,
                         RasterMode mode) {
    if (static_cast<long long>(right) - left < 1 || static_cast<long long>(bottom) - top < 1)
        return;
    flush();
    // The radii reach the centres of the outermost pixels: a box from 0 to 11 has rx 5 and centre
    // 5.5, so the outline touches 0.5 and 10.5.
    const double rx = (static_cast<double>(right) - left - 1) / 2;
    const double ry = (static_cast<double>(bottom) - top - 1) / 2;
    strokeEllipse(left + 0.5 + rx, top + 0.5 + ry, rx, ry, filled, strokeColour(shown(pen, mode)));
}

void VectorSink::circle(long double cx, long double cy, long double radius, Rgb pen,
                        RasterMode mode) {
    // Written as a negation so that a NaN radius is refused along with the negative ones.
    if (!(radius >= 0) || radius > 1e6L) return;
    flush();
    const double r = static_cast<double>(radius);
    strokeEllipse(painted(cx), painted(cy), r, r, false, strokeColour(shown(pen, mode)));
}

void VectorSink::plot(int x, int y, Rgb pen, RasterMode mode) {
    flush();
    // Fills the whole pixel as a unit square, in the pen's own colour: the greys of axes and grid
    // are not applied here.
    fill(QRectF(x, y, 1, 1), shown(pen, mode));
}

// ---- QPainter

PainterSink::PainterSink(QPainter& painter) : painter_(painter) {
    painter_.setRenderHint(QPainter::Antialiasing, true);
}

PainterSink::~PainterSink() {
    // Must happen in this destructor: by the time the base class is destroyed, the strokeLines
    // override is gone. The painter therefore has to be still active when the sink dies.
    flush();
}

void PainterSink::clipTo(const QRectF& r) {
    painter_.setClipRect(r, Qt::ReplaceClip);
}

void PainterSink::clearPage(int width, int height) {
    painter_.save();
    // The clip is switched off for the page fill, and restore() brings it back for the drawing
    // that follows.
    painter_.setClipping(false);
    painter_.fillRect(QRectF(0, 0, width, height), Qt::white);
    painter_.restore();
}

void PainterSink::fill(const QRectF& r, Rgb colour) {
    painter_.fillRect(r, qColour(colour));
}

namespace {
QPen thinPen(VectorSink::Rgb colour, double width) {
    QPen pen(qColour(colour), width);
    // Flat caps end a line exactly at its end points, as the "butt" caps of the SVG do.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}
} // namespace

// All the polylines go into one path that is stroked once. Each has a first point, since lineTo
// creates a run and adds its second point in the same call.
void PainterSink::strokeLines(const std::vector<std::vector<Point>>& lines, Rgb colour) {
    QPainterPath path;
    for (const auto& line : lines) {
        path.moveTo(line.front().x, line.front().y);
        for (std::size_t i = 1; i < line.size(); ++i)
            path.lineTo(line[i].x, line[i].y);
    }
    painter_.strokePath(path, thinPen(colour, lineWidth()));
}

void PainterSink::strokeRect(const QRectF& r, Rgb colour) {
    QPainterPath path;
    path.addRect(r);
    painter_.strokePath(path, thinPen(colour, lineWidth()));
}

void PainterSink::strokeEllipse(double cx, double cy, double rx, double ry, bool fillWhite,
                                Rgb colour) {
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), rx, ry);
    if (fillWhite) painter_.fillPath(path, Qt::white);
    painter_.strokePath(path, thinPen(colour, lineWidth()));
}

void PainterSink::writeText(double x, double y, const QString& s, TextAlign align, Rgb colour) {
    painter_.save();
    painter_.setFont(Surface::textFont());
    painter_.setPen(qColour(colour));
    const TextBox box = Surface::measureText(s, align);
    // QPainter draws from the left end of the text, so the alignment comes from the measured box's
    // left offset.
    painter_.drawText(QPointF(x + box.left, y), s);
    painter_.restore();
}

// ---- SVG

namespace {

// A number with 9 significant digits, in the C locale, without trailing zeros.
QString number(double v) {
    // Nine digits keep the half pixel even at the edge of the range: 1000000.5 needs eight.
    return QString::number(v, 'g', 9);
}

// The low byte is red and is written first, each part padded to two digits: 0x0000ff gives
// #ff0000.
QString hex(VectorSink::Rgb c) {
    return QStringLiteral("#%1%2%3")
        .arg(c & 0xffu, 2, 16, QLatin1Char('0'))
        .arg((c >> 8) & 0xffu, 2, 16, QLatin1Char('0'))
        .arg((c >> 16) & 0xffu, 2, 16, QLatin1Char('0'));
}

// Without fill="none" SVG would fill an open path with black.
QString stroked(VectorSink::Rgb colour) {
    return QStringLiteral(" fill=\"none\" stroke=\"%1\"").arg(hex(colour));
}

QString escaped(const QString& s) {
    return s.toHtmlEscaped();
}

} // namespace

SvgSink::SvgSink(QIODevice& out, int width, int height, const QString& title) : text_(&out) {
    text_.setEncoding(QStringConverter::Utf8);
    text_ << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" << width
          << "pt\" height=\"" << height << "pt\" viewBox=\"0 0 " << width << ' ' << height
          << "\">\n"
          << "<title>" << escaped(title) << "</title>\n";
}

SvgSink::~SvgSink() {
    finish();
}

// Opens the group lazily, before the first shape after a clip change or a page clear. It carries
// the default line width and the latest clip; while clips_ is 0 there is no clip attribute.
void SvgSink::openGroup() {
    if (groupOpen_) return;
    // Every stroke of the picture is thin and round at its ends and joints.
    text_ << "<g stroke-width=\"" << number(kLineWidth)
          << "\" stroke-linecap=\"butt\" stroke-linejoin=\"round\""
          << (clips_ ? QStringLiteral(" clip-path=\"url(#clip%1)\"").arg(clips_) : QString())
          << ">\n";
    groupOpen_ = true;
}

void SvgSink::clipTo(const QRectF& r) {
    // A group's clip is fixed when it opens, so a new clip closes it, and the next shape opens one
    // that refers to the new id.
    if (groupOpen_) text_ << "</g>\n";
    groupOpen_ = false;
    ++clips_;
    text_ << "<clipPath id=\"clip" << clips_ << "\"><rect x=\"" << number(r.x()) << "\" y=\""
          << number(r.y()) << "\" width=\"" << number(r.width()) << "\" height=\""
          << number(r.height()) << "\"/></clipPath>\n";
}

void SvgSink::clearPage(int width, int height) {
    // Closing the group puts the white rectangle outside any clip. clips_ is unchanged, so the
    // next group takes up the same clip again.
    if (groupOpen_) text_ << "</g>\n";
    groupOpen_ = false;
    text_ << "<rect x=\"0\" y=\"0\" width=\"" << width << "\" height=\"" << height
          << "\" fill=\"#ffffff\" stroke=\"none\"/>\n";
}

void SvgSink::fill(const QRectF& r, Rgb colour) {
    openGroup();
    text_ << "<rect x=\"" << number(r.x()) << "\" y=\"" << number(r.y()) << "\" width=\""
          << number(r.width()) << "\" height=\"" << number(r.height()) << "\" fill=\""
          << hex(colour) << "\" stroke=\"none\"/>\n";
}

QString SvgSink::strokeWidth() const {
    // Lines of the default width inherit it from the group; a curve, for instance, adds
    // stroke-width="1".
    return lineWidth() != kLineWidth
               ? QStringLiteral(" stroke-width=\"%1\"").arg(number(lineWidth()))
               : QString();
}

void SvgSink::strokeLines(const std::vector<std::vector<Point>>& lines, Rgb colour) {
    openGroup();
    text_ << "<path" << stroked(colour) << strokeWidth() << " d=\"";
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const auto& line = lines[l];
        // Each polyline starts with its own M, giving data such as "M0.5,0.5 L10.5,0.5 10.5,5.5".
        text_ << (l ? " M" : "M") << number(line[0].x) << ',' << number(line[0].y) << " L";
        for (std::size_t i = 1; i < line.size(); ++i)
            text_ << (i > 1 ? " " : "") << number(line[i].x) << ',' << number(line[i].y);
    }
    text_ << "\"/>\n";
}

void SvgSink::strokeRect(const QRectF& r, Rgb colour) {
    openGroup();
    text_ << "<rect x=\"" << number(r.x()) << "\" y=\"" << number(r.y()) << "\" width=\""
          << number(r.width()) << "\" height=\"" << number(r.height()) << '"' << stroked(colour)
          << strokeWidth() << "/>\n";
}

void SvgSink::strokeEllipse(double cx, double cy, double rx, double ry, bool fillWhite,
                            Rgb colour) {
    openGroup();
    text_ << "<ellipse cx=\"" << number(cx) << "\" cy=\"" << number(cy) << "\" rx=\"" << number(rx)
          << "\" ry=\"" << number(ry) << "\" fill=\""
          << (fillWhite ? QStringLiteral("#ffffff") : QStringLiteral("none")) << "\" stroke=\""
          << hex(colour) << '"' << strokeWidth() << "/>\n";
}

void SvgSink::writeText(double x, double y, const QString& s, TextAlign align, Rgb colour) {
    openGroup();
    // The viewer aligns the text about x itself, so no measured width is needed here.
    const char* anchor = align == TextAlign::Left     ? "start"
                         : align == TextAlign::Centre ? "middle"
                                                      : "end";
    text_ << "<text x=\"" << number(x) << "\" y=\"" << number(y)
          << "\" font-family=\"Liberation Sans, Arial, Helvetica, sans-serif\" font-size=\""
          << Surface::kTextPixels << "\" text-anchor=\"" << anchor << "\" fill=\"" << hex(colour)
          << "\" stroke=\"none\">" << escaped(s) << "</text>\n";
}

bool SvgSink::finish() {
    // A second call, such as the destructor's after an explicit finish(), writes nothing and
    // reports the status again. The destructor drops the result, so a caller that needs it must
    // call finish() while the device is still open.
    if (finished_) return text_.status() == QTextStream::Ok;
    // Comes before the closing tags because painting the held lines may open a group.
    flush();
    finished_ = true;
    if (groupOpen_) text_ << "</g>\n";
    text_ << "</svg>\n";
    // Pushes the stream's buffer to the device, so that the status below covers those writes too.
    text_.flush();
    return text_.status() == QTextStream::Ok;
}

} // namespace platform
