// The finishing pass run once a generator or a load has filled the store: the bounding box of
// the samples, its widening to a standard piece of the coordinate frame, and the hand-over to
// the view. No Qt here.
#pragma once

// The plane pass. Sets AppState.figureOk; unless AppState.planeImplicit, lowers/raises the
// bounds to every finite position 0..SampleStore.planeCount (a sample with an infinite or NaN
// coordinate is a far point and leaves the box alone); with `widen` the box is grown to contain the
// square -1.05..1.05; ends with setPlaneView(), which may clear AppState.figureOk for a
// disproportionate box.
void finishPlaneCurve(bool widen);

// The space pass, likewise over the finite positions 0..SampleStore.spaceCount; with `widen` the
// box is grown to contain the cube 0..2; ends with setSpaceView(). AppState.figureOk is always true
// after it.
void finishSpaceCurve(bool widen);
