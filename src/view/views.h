// The view of a curve kind: the plane view for the plane kinds, the space view for the others.
#pragma once

#include "state/state.h"

// Draws the curve of the sample store in the view of `kind` (drawPlaneView or drawSpaceView),
// which may refuse the figure and clear AppState.curveDrawn.
void drawViewOf(CurveKind kind);
