// The constructions that follow the parameter scrollbar over a space curve: the Frenet
// trihedron (126) and the centres of the osculating spheres with their trace (129), drawn for
// both eyes in XOR mode (DarkRed for the left eye, Teal for the right, seen as light cyan and
// light red) and erased by drawing them again from the screen points in AppState.constructionMarks.
// Nothing is drawn for an implicit space curve.
#pragma once

#include "state/state.h"
#include "view/fit/spacefit.h"

// The index of the sample for parameter value v: 0 when v <= t_0, n when v >= t_n, otherwise
// a binary search for the last sample whose t does not exceed v (n = SampleStore.spaceCount).
// A NaN value or a store whose t does not grow still ends with an index in 0..n.
int spaceIndexAtParameter(Extended v);

// The sample selected by AppState.scrollPos: v = t_0 + (t_n - t_0)/254 * scrollPos.
int spaceIndexAtScrollPos();

// The trihedron step for construction 126: erases the previous trihedron if it is on screen,
// then draws T, N and B = T x N, one world unit each, from the point of the selected sample
// when its speed and curvature are above 0 (AppState.movingMarksShown tells whether it did), and
// writes the readouts of that sample in any case. Leaves copy mode selected.
void drawTrihedron();

// The centre of the osculating sphere at sample i: (N/kappa + P) + m*B with B = T x N and
// m = -kappa' / (kappa^2 * tau * speed), kappa' the forward difference of the curvature over
// the parameter (tau taken with the opposite sign for a curve from Cur(t), Tor(t) shown). Fails
// (returns false) at the last sample, where speed, kappa or |tau| is not above 0.000001, or where
// the next sample has the same parameter (kappa' undefined).
bool sphereCentre(int i, Vec3f& centre);

// The sphere-centre step for construction 129: erases the previous segment to the centre,
// draws the new one when the selected sample has a centre (AppState.centreMarkShown), writes its
// readouts, and extends the trace of centres (copy mode, stereo colours) from the lowest and
// highest samples reached during this scroll action to the selected one. Leaves raster code 1
// (XOR) selected.
void drawSphereCentresStep();

// The end of a scroll action of the trihedron: erased if on screen, readouts emptied, copy
// mode, fresh start.
void eraseTrihedron();
// The end of a scroll action of the sphere centres: the segment erased, the readouts emptied
// and, when a step of this action ran, the view redrawn (the trace disappears); fresh start.
void eraseSphereCentres();

// The construction kept on the picture after its scroll action, drawn again over a view just
// drawn (the marks in XOR mode from the points saved, the trace of centres as it grew),
// changing no state. Leave raster code 1 (XOR) selected, as the view does.
void redrawTrihedron();
void redrawSphereCentres();
