// A drawing surface: an RGB32 image with one pen colour, one raster mode (copy, or XOR of
// the pen colour into the pixel) and a clip rectangle. The two drawing controls of the main
// dialog each own one and paint its image.
#pragma once

#include <QImage>
#include <QRect>
#include <cstdint>

namespace platform {

enum class RasterMode { Copy, Xor };

class Surface {
  public:
    // A white surface of w x h pixels, clipped to its whole area.
    Surface(int w, int h);

    QImage& image() { return image_; }
    const QImage& image() const { return image_; }
    int width() const { return image_.width(); }
    int height() const { return image_.height(); }

    // The pen colour as red + green*256 + blue*65536.
    void setPenColour(std::uint32_t rgb) { pen_ = rgb; }
    std::uint32_t penColour() const { return pen_; }
    void setRasterMode(RasterMode m) { mode_ = m; }
    RasterMode rasterMode() const { return mode_; }
    // Nothing is drawn outside the clip rectangle (and nothing outside the image).
    void setClip(const QRect& r);
    QRect clip() const { return clip_; }

    // Moves the pen to (x, y) without drawing.
    void moveTo(int x, int y) {
        curX_ = x;
        curY_ = y;
    }
    // Draws a line from the pen position to (x, y), without its end pixel, and moves the
    // pen there. Endpoints anywhere in 32 bits are fine: the line is clipped first.
    void lineTo(int x, int y);
    int penX() const { return curX_; }
    int penY() const { return curY_; }
    // Rectangle from (left, top) to (right, bottom), right and bottom exclusive: outlined with
    // the pen, filled with white when `filled` (the fill is always copied, never XOR-ed).
    void rectangle(int left, int top, int right, int bottom, bool filled);
    // Ellipse outline inscribed in the box (left, top)-(right, bottom), right and bottom
    // exclusive; with `filled` the inside is painted white first.
    void ellipse(int left, int top, int right, int bottom, bool filled = false);
    // Fills the whole image with white (ignores pen and mode; respects nothing).
    void clearWhite();
    // Sets one pixel with the pen and the raster mode, if it lies in the clip rectangle.
    void plot(int x, int y);

    // Called after every drawing operation, so a control can repaint (may be empty).
    void setChangedCallback(void (*cb)(void*), void* ctx) {
        changed_ = cb;
        changedCtx_ = ctx;
    }

  private:
    void changed() {
        if (changed_) changed_(changedCtx_);
    }
    QImage image_;
    std::uint32_t pen_ = 0;
    RasterMode mode_ = RasterMode::Copy;
    QRect clip_;
    int curX_ = 0, curY_ = 0;
    void (*changed_)(void*) = nullptr;
    void* changedCtx_ = nullptr;
};

// The RGB value red + green*256 + blue*65536 as a QRgb pixel (0xffRRGGBB).
inline unsigned int toPixel(std::uint32_t rgb) {
    return 0xff000000u | ((rgb & 0xffu) << 16) | (rgb & 0xff00u) | ((rgb >> 16) & 0xffu);
}

} // namespace platform
