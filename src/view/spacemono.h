// The space view without glasses ("Sin gafas"): the curve drawn once, from the central eye
// midway between the two, through the same projection and turn as the stereo pair. The curve
// and the trace of the sphere centres are black, the axes grey with their names, and the
// trihedron's T, N and B red, green and blue, with a legend line at the foot of the picture.
// The marks are XOR-ed as the stereo ones, so they are erased exactly.
#pragma once

#include "state/state.h"
#include "view/drawing.h"

// Whether the space view is drawn without glasses.
inline bool withoutGlasses() {
    return AppState.viewOptions.noGlasses;
}

// The whole view after the field is cleared: the samples joined in black (an implicit curve
// only into samples whose pen flag t is above 0), the axes from the origin to 1.5 in grey with
// their names, and for a curve with a trihedron (not an implicit one) the legend of its colours.
// Leaves raster code 1 (XOR) selected.
void drawMonoCurveAndAxes();

// P-Q from the central eye in copy mode with the black pen (the trace of the sphere centres);
// nothing when a point is far or not finite. Leaves raster code 1 (XOR) selected.
void drawMonoSegment(const Vec3f& p, const Vec3f& q);

// A frame mark P-Q from the central eye with `pen` in the raster mode in force, as one eye of
// drawFrameSegment: `base` the projection of P, `end` that of Q or the point pullInEnd gives
// toward it when it is far; `drawnBase` and `drawnEnd` the points drawn, which
// drawMonoMark takes to draw it again (erase it in XOR mode).
void drawMonoFrameSegment(const Vec3f& p, const Vec3f& q, Colour pen, ScreenPoint& base,
                          ScreenPoint& end, ScreenPointF& drawnBase, ScreenPointF& drawnEnd);
void drawMonoMark(ScreenPointF base, ScreenPointF end, Colour pen);

// The XOR pens of the trihedron's vectors without glasses: k = 0, 1, 2 for T, N, B.
Colour trihedronPen(int k);

// The names "x", "y" and "z" at the ends of the stereo pair's axes, each eye's in its colour.
void drawStereoAxisNames();
