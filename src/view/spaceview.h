// The space view: a space curve and the three coordinate axes drawn on DrawArea in
// perspective as a red and cyan stereo pair, through the projection of view/fit/spacefit.h.
#pragma once

#include "state/state.h"
#include "view/fit/spacefit.h"
#include "view/pullin.h"

// P-Q for both eyes in copy mode: the left eye's image with LightCyan, the right eye's with
// LightRed. An eye whose projected points reach 6000 pixels in any coordinate draws nothing
// (no pulling in), and so does a P or Q with a coordinate that is not finite. Leaves raster
// code 1 (XOR) selected.
void drawStereoSegment(const Vec3f& p, const Vec3f& q);

// P-Q for the left eye with DarkRed, then for the right eye with Teal, in the raster mode in
// force. Returns the screen points used: the projection of P per eye, and the end drawn per
// eye, which is the projection of Q, or, when Q is far, the point pullInEnd gives toward it.
// An eye for which P or Q has no finite image draws nothing: its end is its base. Drawing the
// same outputs again in XOR mode erases the marks exactly. Nothing is cut to 16 bits.
// The lines are drawn between the unrounded points (a pulled-in end at its rounded point);
// the `drawn` outputs, when given, receive them, and drawing those again in XOR mode erases
// the marks exactly at any scale.
// One eye of a frame segment, worked out and not drawn (`eye` kLeftEye, kRightEye or
// kCentralEye): the base is the projection of P; the end is that of Q, pulled in when it is
// far. When P or Q has no finite image the segment is left out for this eye: the end is the
// base, so that drawing the saved points again draws nothing either. The drawn points are the
// unrounded ones, and a pulled-in end its rounded point.
void frameEye(int eye, const Vec3f& p, const Vec3f& q, ScreenPoint& base, ScreenPoint& end,
              ScreenPointF& drawnBase, ScreenPointF& drawnEnd);

void drawFrameSegment(const Vec3f& p, const Vec3f& q, ScreenPoint& leftBase, ScreenPoint& rightBase,
                      ScreenPoint& leftEnd, ScreenPoint& rightEnd,
                      ScreenPointF* drawnLeftBase = nullptr, ScreenPointF* drawnRightBase = nullptr,
                      ScreenPointF* drawnLeftEnd = nullptr, ScreenPointF* drawnRightEnd = nullptr);

// The left and right images of one frame mark, DarkRed for the left eye and Teal for the
// right, in the raster mode in force: drawing the same points again in XOR mode erases them.
void drawStereoMark(ScreenPointF leftBase, ScreenPointF leftEnd, ScreenPointF rightBase,
                    ScreenPointF rightEnd);

// The whole view (the field always cleared with the Black pen): refuses with message 128 when
// AppState.figureOk is false, or 129 when the first overflow counter is above 5 (blank area,
// AppState.curveDrawn cleared); otherwise a white field, the space samples joined in order (for an
// implicit curve only into samples whose pen flag t is above 0) and the axes from the origin to 1.5
// on each axis. Leaves raster code 1 (XOR) selected.
void drawSpaceView();

// Scales the picture by f about the centre of AppState.viewRect, then draws the view.
void rescaleSpaceView(Extended f);
