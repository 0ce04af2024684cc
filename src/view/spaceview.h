// The space view: a space curve and the three coordinate axes drawn on DrawArea in
// perspective as a red and cyan stereo pair, through the projection of view/fit/spacefit.h.
#pragma once

#include "state/state.h"
#include "view/fit/spacefit.h"
#include "view/pullin.h"

// P-Q for both eyes in copy mode: the left eye's image with LightCyan, the right eye's with
// LightRed. An eye whose projected points reach 6000 pixels in any coordinate draws nothing
// (no pulling in). Leaves raster code 1 (XOR) selected.
void drawStereoSegment(const SpacePoint& p, const SpacePoint& q);

// P-Q for the left eye with DarkRed, then for the right eye with Teal, in the raster mode in
// force. Returns the screen points used: the projection of P per eye, and the end drawn per
// eye, which is the projection of Q, or, when Q reaches 6000 pixels, the point toward it whose
// longer offset from the base is exactly 6000 pixels (the base itself when Q projects onto the
// base). Drawing the same outputs again in XOR mode erases the marks exactly.
// Nothing is cut to 16 bits.
void drawFrameSegment(const SpacePoint& p, const SpacePoint& q, ScreenPoint& leftBase,
                      ScreenPoint& rightBase, ScreenPoint& leftEnd, ScreenPoint& rightEnd);

// The end drawn from `base` toward the unrounded screen point (targetX, targetY), as
// drawFrameSegment computes it: the rounded target when both its coordinates are under 6000 in
// magnitude; otherwise the base plus the offset toward the target scaled so that its longer
// component is exactly 6000 pixels (rounded); the base itself when there is no direction
// (the target on the base, or NaN).
ScreenPoint pullInFrameEnd(ScreenPoint base, Extended targetX, Extended targetY);

// The whole view (the field always cleared with the Black pen): refuses with message 128 when
// AppState.figureOk is false, or 129 when the first overflow counter is above 5 (blank area,
// AppState.curveDrawn cleared); otherwise a white field, the space samples joined in order (for an
// implicit curve only into samples whose pen flag t is above 0) and the axes from the origin to 1.5
// on each axis. Leaves raster code 1 (XOR) selected.
void drawSpaceView();

// Scales the picture by f about the centre of AppState.viewRect, then draws the view.
void rescaleSpaceView(Extended f);
