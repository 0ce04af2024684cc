// The drawing operations of a Surface sent to a vector back end instead of its image: the same
// calls of the same view code, painted as vectors in an SVG file, or through a QPainter on a
// PDF writer or a printer.
//
// Logical pixel p of the surface covers [p, p + 1), so a point drawn at logical coordinate v
// is painted at v + 0.5, the centre of the pixel the image would set; real coordinates keep
// all their digits (the SVG text has 9 significant digits, more than a single has). Lines
// are 0.5 units wide (0.5 pt on a page of one point per pixel). In XOR mode the colour
// painted is the one the XOR gives on the white field (the complement of the pen), which is
// what the screen shows of a mark. A run of lines of one colour that join end to end becomes
// one path; the operations keep their order, so what the image draws over stays over.
// The kind of line (Stroke) sets its weight: the curve 1 unit, the axes 0.5 in a grey of
// at least half black (the screen's light grey vanishes on paper), the grid 0.25 in a lighter
// grey, every other mark 0.5. Texts are real text in the labels' font.
#pragma once

#include "platform/surface.h"

#include <QRect>
#include <QString>
#include <QTextStream>
#include <cstdint>
#include <vector>

class QIODevice;
class QPainter;

namespace platform {

class VectorSink {
  public:
    struct Point {
        double x, y;
        bool operator==(const Point&) const = default;
    };
    // A colour as red + green*256 + blue*65536.
    using Rgb = std::uint32_t;

    virtual ~VectorSink() = default;

    // The surface's operations, in logical pixels.
    void setClip(const QRect& logical);
    void clearWhite(int width, int height);
    void moveTo(long double x, long double y);
    void lineTo(long double x, long double y, Rgb pen, RasterMode mode);
    void rectangle(int left, int top, int right, int bottom, bool filled, Rgb pen, RasterMode mode);
    void ellipse(int left, int top, int right, int bottom, bool filled, Rgb pen, RasterMode mode);
    void circle(long double cx, long double cy, long double radius, Rgb pen, RasterMode mode);
    void plot(int x, int y, Rgb pen, RasterMode mode);
    // The kind of the lines that follow.
    void setStroke(Stroke s);
    // A text with its baseline at logical y and its anchor (as `align`) at logical x.
    void text(long double x, long double y, const QString& s, TextAlign align, Rgb pen);
    // Paints the path being built; call before the back end is finished.
    void flush();

  protected:
    static constexpr double kLineWidth = 0.5;
    static constexpr double kCurveWidth = 1.0;
    static constexpr double kGridWidth = 0.25;
    // The grey the axes take on paper, and the lighter grey of the grid.
    static constexpr Rgb kAxisGrey = 0x777777u;
    static constexpr Rgb kGridGrey = 0xb4b4b4u;
    // The width of the lines of the kind in force.
    double lineWidth() const;
    // What a back end paints, in its own page coordinates (the logical pixels, centres at
    // half units).
    virtual void clipTo(const QRectF& r) = 0;
    // White over the whole page, whatever the clip.
    virtual void clearPage(int width, int height) = 0;
    virtual void fill(const QRectF& r, Rgb colour) = 0;
    // Open polylines, each at least two points.
    virtual void strokeLines(const std::vector<std::vector<Point>>& lines, Rgb colour) = 0;
    virtual void strokeRect(const QRectF& r, Rgb colour) = 0;
    // An ellipse of radii rx, ry about (cx, cy), its inside first filled white when asked.
    virtual void strokeEllipse(double cx, double cy, double rx, double ry, bool fillWhite,
                               Rgb colour) = 0;
    // A text at page point (x, y): its baseline at y, its anchor at x.
    virtual void writeText(double x, double y, const QString& s, TextAlign align, Rgb colour) = 0;

  private:
    // The colour a line of the kind in force is painted in.
    Rgb strokeColour(Rgb shownColour) const;
    Stroke stroke_ = Stroke::Mark;
    long double penX_ = 0, penY_ = 0; // the pen as given, before any cut
    std::vector<std::vector<Point>> lines_;
    Rgb lineColour_ = 0;
};

// Paints through a QPainter whose coordinates are the surface's logical pixels.
class PainterSink : public VectorSink {
  public:
    explicit PainterSink(QPainter& painter);
    ~PainterSink() override;

  protected:
    void clipTo(const QRectF& r) override;
    void clearPage(int width, int height) override;
    void fill(const QRectF& r, Rgb colour) override;
    void strokeLines(const std::vector<std::vector<Point>>& lines, Rgb colour) override;
    void strokeRect(const QRectF& r, Rgb colour) override;
    void strokeEllipse(double cx, double cy, double rx, double ry, bool fillWhite,
                       Rgb colour) override;
    void writeText(double x, double y, const QString& s, TextAlign align, Rgb colour) override;

  private:
    QPainter& painter_;
};

// Writes an SVG document of width x height user units (as many points), its page the
// surface, to `out`; finish() writes its end.
class SvgSink : public VectorSink {
  public:
    SvgSink(QIODevice& out, int width, int height, const QString& title);
    ~SvgSink() override;
    // Paints what is held and ends the document; false when the device refused a write.
    bool finish();

  protected:
    void clipTo(const QRectF& r) override;
    void clearPage(int width, int height) override;
    void fill(const QRectF& r, Rgb colour) override;
    void strokeLines(const std::vector<std::vector<Point>>& lines, Rgb colour) override;
    void strokeRect(const QRectF& r, Rgb colour) override;
    void strokeEllipse(double cx, double cy, double rx, double ry, bool fillWhite,
                       Rgb colour) override;
    void writeText(double x, double y, const QString& s, TextAlign align, Rgb colour) override;

  private:
    void openGroup();
    // The width of the kind of line in force where it is not the group's, as an attribute.
    QString strokeWidth() const;
    QTextStream text_;
    int clips_ = 0;
    bool groupOpen_ = false;
    bool finished_ = false;
};

} // namespace platform
