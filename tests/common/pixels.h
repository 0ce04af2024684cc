// Pixel checks on pictures: the colour of one pixel and the pixels of a rectangle that have a
// colour. Images are read in device pixels; the tests draw at a ratio of 1, where device and
// logical pixels agree.
#pragma once

#include "platform/surface.h"

#include <QImage>
#include <QRect>
#include <functional>

// The pixel at (x, y) as 0xRRGGBB.
inline unsigned rgbAt(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xffffffu;
}
inline unsigned rgbAt(const platform::Surface& s, int x, int y) {
    return rgbAt(s.image(), x, y);
}

// Whether the pixel at (x, y) or one of its eight neighbours has colour `rgb` (a line's pixels
// lie within half a pixel of the true line); pixels outside the image do not count.
inline bool colourNear(const platform::Surface& s, int x, int y, unsigned rgb) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px >= 0 && py >= 0 && px < s.width() && py < s.height() && rgbAt(s, px, py) == rgb)
                return true;
        }
    return false;
}

// The whole image, and the inside of the drawing frame: the image less the two outermost
// pixels on every side.
inline QRect wholeImage(const platform::Surface& s) {
    return s.image().rect();
}
inline QRect insideFrame(const platform::Surface& s) {
    return s.image().rect().adjusted(2, 2, -2, -2);
}

// The pixels of `r` (clipped to the image) whose colour 0xRRGGBB `match` accepts.
int countPixels(const QImage& image, const QRect& r, const std::function<bool(unsigned)>& match);
// The pixels of `r` (clipped to the image) of colour `rgb`.
int countPixels(const QImage& image, const QRect& r, unsigned rgb);
inline int countPixels(const platform::Surface& s, const QRect& r, unsigned rgb) {
    return countPixels(s.image(), r, rgb);
}
