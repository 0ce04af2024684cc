// The plane view: a plane curve of the sample store drawn on DrawArea through the isotropic
// transform of view/fit/fit.h, with grey axes and unit ticks, and the segment routine that the
// plane constructions draw their marks with.
#pragma once

#include "state/state.h"
#include "view/pullin.h"

namespace platform {
class Surface;
}

// World A to world B on `d` with the current pen and raster mode. `start` receives the screen
// point of A, where the pen moves; `end` the point the line is drawn to: the screen point of B
// when both its coordinates lie within +-5999 pixels. Otherwise B is pulled in along the
// segment: the end is the point toward B whose longer offset component from the start is
// exactly 6000 pixels (far beyond DrawArea, which clips it), moved on to where the segment
// leaves DrawArea when that lies farther (a start far off on the other side), and B itself when
// B is nearer than either. A far B that maps onto A draws nothing (end = start), and so does a
// segment with a coordinate that is not finite (a far point has no place to draw a line to). The
// direction is taken from the unsaturated mapping, so a far B keeps its true direction. A null
// surface only computes the two points.
// The line is drawn between the unrounded screen points of A and B, so that the surface puts
// them on its own device pixels; a pulled-in end is drawn at its rounded point. `drawnStart`
// and `drawnEnd`, when given, receive the points drawn: the line between them drawn again in
// XOR mode erases the segment exactly (at a scale of 1 they round to start and end).
void drawPlaneSegment(platform::Surface* d, Vec2f a, Vec2f b, ScreenPoint& start, ScreenPoint& end,
                      ScreenPointF* drawnStart = nullptr, ScreenPointF* drawnEnd = nullptr);

// The x and y axes across the bounding box in grey, copy mode, with ticks 0.06 world units
// long at every integer strictly inside the box by more than 1/200 of its width (height).
void drawPlaneAxes();

// The whole plane view on DrawArea. Refuses, leaving the area blank and AppState.curveDrawn
// false, with message 128 when AppState.figureOk is false, or message 129 when the first
// overflow counter is above 5 (the proportion test first). Otherwise: white field, axes, the
// samples joined in order with the black pen (an implicit curve joins sample i to i-1 only
// when the pen flag t of sample i is above 0) and, for an implicit curve, the grey domain
// rectangle AppState.planeBounds. The field is always cleared with the black pen, so the same
// curve always gives the same picture. Leaves copy mode selected.
void drawPlaneView();

// Multiplies AppState.planeScale by f about the centre of AppState.viewRect (on the fitted view:
// the unchanged bounding box centred again) and draws the view.
void rescalePlaneView(Extended f);
