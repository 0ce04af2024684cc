// Cutting a segment to a box on its own line, for the drawing back ends whose coordinates have
// a range: a far end is moved along the segment to the box's edge, never clamped coordinate by
// coordinate (which would turn the segment toward a corner of the range).
#pragma once

namespace platform {

// A box of real coordinates, edges included.
struct ClipBox {
    long double left, top, right, bottom;
    bool contains(long double x, long double y) const {
        return x >= left && x <= right && y >= top && y <= bottom;
    }
};

// The part of the segment from (x0, y0) to (x1, y1) inside `box` (Liang-Barsky): the ends
// outside it are moved along the segment to where it enters and leaves the box, each cut point
// worked out from the nearer end, so that the direction stays true however far an end lies.
// Infinite coordinates count as 1e300 (the segment's direction is then the one of those
// values). Returns false, changing nothing, when no part of the segment lies in the box or a
// coordinate is NaN.
bool clipSegmentToBox(long double& x0, long double& y0, long double& x1, long double& y1,
                      const ClipBox& box);

} // namespace platform
