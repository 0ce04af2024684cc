/*
 * Counts by visiting every pixel of the clipped rectangle, a plain colour becoming an equality
 * test.
 */
#include "common/pixels.h"

int countPixels(const QImage& image, const QRect& r, const std::function<bool(unsigned)>& match) {
    // An empty overlap has its bottom above its top, so the count is 0.
    const QRect area = r & image.rect();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (match(rgbAt(image, x, y))) ++n;
    return n;
}

int countPixels(const QImage& image, const QRect& r, unsigned rgb) {
    return countPixels(image, r, [rgb](unsigned c) { return c == rgb; });
}
