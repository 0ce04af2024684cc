// The geometry of the two views, without any drawing: the plane view's world-to-screen
// transform and the space view's stereo projection. The finishing pass of the store fits them
// to a new curve; the views and constructions map points through them. No Qt here.
#pragma once

#include "state/state.h"

// Fits AppState.planeBounds into AppState.viewRect: sets AppState.planeScale,
// AppState.planeOffsetX/Y and AppState.figureOk (false when the box is more than ten times
// wider than high or the other way round). Counts one in AppState.viewFits.
void setPlaneView();

// X0 and Y0 from the scale in force: the centre of the bounding box maps to the centre of
// AppState.viewRect.
void centrePlaneView();

// World point to screen point through the plane transform, rounded halves to even and
// saturated (never cut to 16 bits).
ScreenPoint mapPlanePoint(float x, float y);

// Fits the two-eye projection to AppState.spaceBounds and AppState.viewRect. Counts one in
// AppState.viewFits.
void setSpaceView();
