// The constructions that follow the parameter scrollbar over a plane curve: the Frenet
// dihedron (126), the involute (127) and the evolute (128). Their moving marks are drawn in
// XOR mode and erased by drawing them again from the screen points saved in
// AppState.constructionMarks; the involute and evolute traces are drawn in copy mode and stay until
// the view is redrawn. None of them draws anything for an implicit curve.
#pragma once

#include "state/state.h"

// The index of the last sample whose parameter t does not exceed v, by bisection: 0 below
// t_0, n above t_n (n = SampleStore.planeCount); for v equal to t_n exactly, n - 1. A NaN
// ends the bisection at its first midpoint.
int indexAtParameter(Extended v);

// The centre of curvature of sample i, P + N / k with N the tangent turned by +90 degrees, as
// two singles; `positive` tells whether the radius 1/k is positive. Fails at a sample whose
// tangent is exactly (0, 0) or whose curvature is exactly 0 (no threshold: a tiny curvature
// gives a far centre).
bool centreOfCurvature(int i, Vec2f& centre, bool& positive);

// The involute point of sample i, P - L T with L = s_i - AppState.anchorArc: the end of the
// string unwound from the anchor. Fails at a sample whose tangent is exactly (0, 0).
bool involutePoint(int i, Vec2f& q);

// One scrollbar step of the Frenet dihedron at the sample that AppState.scrollPos selects:
// erases the previous one, then draws the unit tangent (green on white) and unit normal (red)
// on DrawArea and as two hands on the dial, and writes the readouts. A sample whose tangent is
// exactly (0, 0) draws nothing and leaves the readouts as they were.
void drawDihedron();

// One scrollbar step of the evolute: erases the previous radius and osculating circle,
// extends the dark green trace of the centres of curvature from the samples already reached
// to the selected one (joining only centres whose radii have the same sign), then draws the
// radius of curvature (red) and the osculating circle (green) at the selected sample and
// writes the readouts. At k = 0 exactly no radius or circle is drawn.
void drawEvoluteStep();

// One scrollbar step of the involute. The first step of a scroll action anchors the string at
// the sample of parameter v and re-expresses AppState.scrollPos (and prevScrollPos) on the
// 254-step scale, held within 0..255; later steps ignore v. Erases the previous string,
// extends the magenta trace of involute points to the selected sample, then draws the string
// (green) from the curve point to the involute point and writes the readouts.
void drawInvoluteStep(Extended v);

// The involute step at the parameter value of AppState.scrollPos on the scale of the typed
// limits: v = AppState.t0 + (AppState.t1 - AppState.t0) / 256 * scrollPos.
void drawInvoluteAtScrollPos();

// The ends of a scroll action: each removes its moving marks that are on screen, empties the
// readouts, redraws the view where its trace was drawn (the involute and the evolute), selects
// copy mode and makes the next step start afresh.
void eraseDihedron();
void eraseInvolute();
void eraseEvolute();

// The construction kept on the picture after its scroll action: each draws its trace and its
// moving marks again over a view just drawn (the marks in XOR mode, from the points saved),
// on DrawArea only, changing no state, so that the picture, the exports and the next step's
// erase find them as the last step left them. Leave copy mode selected.
void redrawDihedron();
void redrawInvolute();
void redrawEvolute();
// The dihedron's two hands on the dial drawn again in XOR mode (on, or off again).
void xorDialHands();
