// Moving the picture without a new fit: the plane view zoomed about a screen point and panned,
// the space view turned about the centre of the curve's box, and both put back to the view
// fitted to the curve. They change the transform and the projection in AppState and draw
// nothing; the views draw through them as through the fitted ones. No Qt here.
#pragma once

#include "state/state.h"

#include <numbers>

// The plane scales the zoom accepts: beyond them the products of a float coordinate and the
// scale, or the offsets, would leave the range of the extended reals.
constexpr Extended kMinPlaneScale = 1e-4800L;
constexpr Extended kMaxPlaneScale = 1e4800L;

// Multiplies AppState.planeScale by `factor` keeping the world point under the screen point
// (atX, atY) (logical pixels, fractions allowed) where it is. Refuses, changing nothing and
// returning false, when the factor is not a finite positive number or the new scale or
// offsets would leave kMinPlaneScale..kMaxPlaneScale or the finite reals.
bool zoomPlaneView(Extended factor, Extended atX, Extended atY);

// Moves the plane picture by (dx, dy) logical pixels. Refuses like zoomPlaneView when an
// offset would not be finite.
bool panPlaneView(Extended dx, Extended dy);

// Multiplies the plane scale by f about the centre of AppState.viewRect. On the fitted view
// (the box centred in the view) this is the rescale of the fitted transform: the scale, then
// the box centred again; on a zoomed or panned view the point at the centre stays there.
void scalePlaneViewAboutCentre(Extended f);

// The fitted plane view of the curve held (AppState.planeBounds in AppState.viewRect), as the
// finishing pass set it up; AppState.figureOk is left as it is.
void resetPlaneView();

// The world point under the screen point (sx, sy) (logical pixels): the inverse of
// mapPlanePoint before rounding.
Vec2 planeWorldPoint(Extended sx, Extended sy);

// How many decimals tell neighbouring pixels apart in fixed point at the plane scale in force
// with `ratio` device pixels per logical pixel: two, or more when one device pixel is smaller
// than a hundredth of a world unit (the smallest d with 10^-d at most one device pixel).
int planeCoordinateDecimals(double ratio);

// Turns the space picture about the centre of AppState.spaceBounds: by `across` radians about
// the screen's vertical axis (positive: the near side moves right) and then by `upDown`
// radians about the screen's horizontal axis (positive: the near side moves down). Both eyes,
// the axes and the constructions follow, because the projection itself is turned; the screen
// position of the centre stays where it is.
void turnSpaceView(Extended across, Extended upDown);

// The angle the drag turns by: 0.5 degree per logical pixel, in radians.
constexpr Extended kTurnPerPixel = 0.5L * std::numbers::pi_v<Extended> / 180;

// The fitted stereo projection of the curve held, as the finishing pass set it up.
void resetSpaceView();
