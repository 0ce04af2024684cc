// A drawing surface: an RGB32 image with one pen colour, one raster mode (copy, or XOR of
// the pen colour into the pixel) and a clip rectangle. The two drawing controls of the main
// dialog each own one and paint its image.
//
// Every coordinate given to a surface is in logical pixels, the pixels the views compute with.
// The image has device pixels: `ratio` of them per logical pixel (the screen's device pixel
// ratio, 1 unless the screen is scaled). A logical point p lies on the device pixel
// floor(p * ratio); a line is drawn one device pixel wide between the device pixels of its end
// points, so it stays sharp at any scale. At ratio 1 the two kinds of pixel are the same.
//
// Real coordinates: moveToF, lineToF and circleF take logical coordinates before rounding and
// round them straight to device pixels, rint(v * ratio). At ratio 1 that is the pixel the
// rounded integer coordinate gives, so the picture is the same as through moveTo/lineTo; at a
// higher ratio a curve gets the detail of the screen instead of jogs of whole logical pixels.
// Drawing the same real points again in XOR mode erases exactly what they drew.
#pragma once

#include <QFont>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace platform {

enum class RasterMode { Copy, Xor };
class VectorSink;

// What a line stands for in a picture. The image draws every kind alike, one device pixel
// wide; the vector back ends give each its own weight (and the axes a grey that stays visible
// on paper).
enum class Stroke { Mark, Curve, Axis, Grid };

// Where a text lies horizontally against the point it is written at.
enum class TextAlign { Left, Centre, Right };

// The box of a text written at the origin in the labels' font, in logical pixels: from `left`
// to left + width horizontally, from -ascent to +descent about the baseline.
struct TextBox {
    double left = 0, width = 0, ascent = 0, descent = 0;
};

class Surface {
  public:
    // A white surface of w x h logical pixels, clipped to its whole area, with `ratio` device
    // pixels per logical pixel (ratios below 1 count as 1): the image has ceil(w * ratio) x
    // ceil(h * ratio) pixels and carries the ratio as its device pixel ratio.
    Surface(int w, int h, double ratio = 1.0);

    // The image in device pixels.
    QImage& image() { return image_; }
    const QImage& image() const { return image_; }
    // The size in logical pixels.
    int width() const { return w_; }
    int height() const { return h_; }
    double ratio() const { return ratio_; }
    // The device pixel a logical coordinate falls on: floor(v * ratio).
    long long toDevice(long long v) const;

    // The pen colour as red + green*256 + blue*65536.
    void setPenColour(std::uint32_t rgb) { pen_ = rgb; }
    std::uint32_t penColour() const { return pen_; }
    void setRasterMode(RasterMode m) { mode_ = m; }
    RasterMode rasterMode() const { return mode_; }
    // Nothing is drawn outside the clip rectangle (logical pixels; nothing outside the image
    // either). In device pixels it covers every device pixel of the logical pixels inside it.
    void setClip(const QRect& r);
    QRect clip() const { return clip_; }

    // The device pixel of a real logical coordinate: rint(v * ratio), held within the device
    // pixels of the 32-bit logical range (NaN gives 0, as a rounded NaN does). The limits are
    // whole numbers, so clamping before the rounding gives what clamping after it would;
    // llrint rounds halves to even in the rounding mode in force, without the switch of the x87
    // rounding mode that floor and a cast to an integer each cost. Inline, so that a point
    // worked out in registers is not stored to memory to be rounded.
    long long toDeviceF(long double v) const {
        if (std::isnan(v)) return 0;
        return std::llrint(std::clamp(v * ratio_, devLow_, devHigh_));
    }

    // A device pixel, as toDeviceF gives it for a real logical point. A picture that joins
    // each of its points to the next, or draws a point twice, rounds each point once and draws
    // between its device pixels: the same pixels as moveToF and lineToF give, at every ratio.
    struct DevicePoint {
        long long x = 0, y = 0;
    };
    DevicePoint devicePoint(long double x, long double y) const {
        return {toDeviceF(x), toDeviceF(y)};
    }
    // The same for a point known to lie within 2^30 logical pixels of the origin on both axes,
    // where neither the limits nor NaN come into play.
    DevicePoint devicePointWithin(long double x, long double y) const {
        return {std::llrint(x * ratio_), std::llrint(y * ratio_)};
    }

    // Moves the pen to (x, y) without drawing.
    void moveTo(int x, int y);
    // The same for a real point: the pen goes to its device pixel (toDeviceF).
    void moveToF(long double x, long double y);
    // Draws a line from the pen position to (x, y), without its end pixel, and moves the
    // pen there. Endpoints anywhere in 32 bits are fine: the line is clipped first.
    void lineTo(int x, int y);
    // The same to a real point, drawn to its device pixel.
    void lineToF(long double x, long double y);
    // The same to a device pixel. With a vector sink set they send the logical position of
    // the device pixel (the real points are for vectors: use moveToF and lineToF there).
    void moveTo(const DevicePoint& p) {
        if (vector_) vectorMoveTo(p);
        penAt_ = PenAt::Device;
        devX_ = p.x;
        devY_ = p.y;
    }
    void lineTo(const DevicePoint& p);
    // The pen position in logical pixels: a real position rounded, a device pixel the logical
    // pixel it lies in.
    int penX() const;
    int penY() const;
    // Rectangle from (left, top) to (right, bottom), right and bottom exclusive: outlined with
    // the pen, filled with white when `filled` (the fill is always copied, never XOR-ed).
    void rectangle(int left, int top, int right, int bottom, bool filled);
    // Ellipse outline inscribed in the box (left, top)-(right, bottom), right and bottom
    // exclusive; with `filled` the inside is painted white first.
    void ellipse(int left, int top, int right, int bottom, bool filled = false);
    // Circle outline of radius f >= 0 about (cx, cy), inscribed in the box (cx - f, cy - f) to
    // (cx + f + 1, cy + f + 1): for every column the rows round(sqrt(f^2 - d^2)) above and
    // below the centre, and for every row the columns likewise, so the outline has no gaps.
    // Only the columns and rows inside the clip are visited, so a circle thousands of pixels
    // wide costs no more than the surface. In device pixels the radius is round(f * ratio).
    void circle(long long cx, long long cy, long long f);
    // The circle about the real point C through the real point P, in device pixels: centred on
    // the device pixel of C, its radius the distance from there to the device pixel of P,
    // rounded halves to even (the outline of circle()). At ratio 1 it is circle() about the
    // rounded C with the rounded distance of the rounded points. A radius of 2^31 device
    // pixels or more draws nothing.
    void circleF(long double cx, long double cy, long double px, long double py);
    // Fills the whole image with white (ignores pen and mode; respects nothing).
    void clearWhite();
    // Sets the device pixels of one logical pixel with the pen and the raster mode, where they
    // lie in the clip rectangle.
    void plot(int x, int y);

    // The kind of the lines drawn from now on (Stroke::Mark at first).
    void setStroke(Stroke s);
    Stroke stroke() const { return stroke_; }

    // The font of the texts on a picture (axis numbers, names and legends): Liberation Sans,
    // `kTextPixels` logical pixels high.
    static constexpr int kTextPixels = 11;
    static QFont textFont();
    // The box `text` takes when written at (0, 0) with `align`.
    static TextBox measureText(const QString& text, TextAlign align);
    // Writes `text` in the pen colour, its baseline at logical y and its left end, middle or
    // right end at logical x as `align` says, both snapped to device pixels so that the text is
    // sharp at any scale. A text is always painted over what is there (never XOR-ed) and only
    // inside the clip rectangle.
    void text(long double x, long double y, const QString& text, TextAlign align);

    // With a sink set, every drawing operation goes to it (as vectors, with the pen, the mode
    // and the real coordinates it was given) instead of to the image, which stays as it is:
    // the SVG, PDF and printed pictures are the views' own drawing. Null puts the image back.
    void setVectorSink(VectorSink* sink);
    VectorSink* vectorSink() const { return vector_; }

    // Called after every drawing operation that may have changed pixels of the image, with the
    // logical pixels they lie in (within the surface), so that a control repaints only those.
    // An empty function calls nothing.
    void setChangedCallback(std::function<void(const QRect&)> cb) { changed_ = std::move(cb); }

  private:
    void vectorMoveTo(const DevicePoint& p);
    // One coordinate of the pen in logical pixels, from the form the pen was last put in.
    int penCoord(long double real, long long device, int whole) const;
    // Tells the callback that the device pixels of the box x0..x1, y0..y1 (inclusive, cut to
    // the device clip) may have changed.
    void changed(long long x0, long long y0, long long x1, long long y1);
    // A circle of device radius r about the device pixel (c0, c1), clipped.
    void deviceCircle(long long c0, long long c1, long long r);
    // Takes the image's pixels for one drawing operation: the image is detached from its copies
    // once, instead of at every pixel. Every operation that plots calls it first.
    void beginPixels() {
        bits_ = image_.bits();
        bytesPerLine_ = image_.bytesPerLine();
    }
    // One device pixel, if it lies in the device clip (after beginPixels).
    void plotDevice(long long x, long long y);
    // Bresenham's line between two device pixels, the end pixel left out; reports the box of
    // the steps it visited.
    void deviceLine(long long x0, long long y0, long long x1, long long y1);
    // Outline of the ellipse inscribed in a box of device pixels, right and bottom exclusive.
    void deviceEllipse(long long left, long long top, long long right, long long bottom,
                       bool filled);
    QImage image_;
    uchar* bits_ = nullptr;
    qsizetype bytesPerLine_ = 0;
    int w_ = 1, h_ = 1;
    double ratio_ = 1.0;
    int wholeRatio_ = 1; // the ratio when it is a whole number, else 0
    // The device coordinates a real point is clamped to: the device pixels of the 32-bit
    // logical range.
    long double devLow_ = 0, devHigh_ = 0;
    QRect clip_;    // logical
    QRect devClip_; // device
    std::uint32_t pen_ = 0;
    RasterMode mode_ = RasterMode::Copy;
    // How the pen was last put: at a whole logical point (curX_, curY_), at the real point
    // (penFX_, penFY_), or at the device pixel (devX_, devY_). The logical position of the
    // last two is worked out only when it is asked for.
    enum class PenAt { Whole, Real, Device };
    PenAt penAt_ = PenAt::Whole;
    int curX_ = 0, curY_ = 0;       // logical
    long long devX_ = 0, devY_ = 0; // the pen position in device pixels
    long double penFX_ = 0, penFY_ = 0;
    std::function<void(const QRect&)> changed_;
    VectorSink* vector_ = nullptr;
    Stroke stroke_ = Stroke::Mark;
};

// The RGB value red + green*256 + blue*65536 as a QRgb pixel (0xffRRGGBB).
inline unsigned int toPixel(std::uint32_t rgb) {
    return 0xff000000u | ((rgb & 0xffu) << 16) | (rgb & 0xff00u) | ((rgb >> 16) & 0xffu);
}

} // namespace platform
