// Segments toward far screen points, shared by the plane and the space views.
#pragma once

#include "state/state.h"

#include <cstdint>

// Screen coordinates from this magnitude on count as far.
constexpr std::int32_t kFarPixels = 6000;

// Where a segment drawn from `start` toward the screen point (bx, by), not yet rounded,
// ends. A point nearer than kFarPixels on both axes (after rounding) is the end itself.
// A far point is pulled in along the segment to where its longer component reaches
// kFarPixels, or to where it leaves the drawing area if that is farther, and never beyond the
// point itself: so a segment wholly off the area is not carried into view, and the part that
// shows is never cut. The direction comes from the unrounded point, so it stays true however
// far the point is. A NaN point, or one on `start`, has no direction: the end is `start` and
// nothing is drawn.
ScreenPoint pullInEnd(ScreenPoint start, Extended bx, Extended by);

// The same for a start before rounding. A start within kFarPixels is the rounded start above.
// From a far start (one whose rounded point may even saturate at the 32-bit range) the
// direction is taken from its true place: a segment that crosses the drawing area ends where
// it leaves it, and one that does not ends at the point itself.
ScreenPoint pullInEnd(ScreenPointF start, Extended bx, Extended by);
