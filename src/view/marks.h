// The saved screen points of the construction on screen: every moving mark is erased by
// drawing the identical figure again in XOR mode from these points.
#pragma once

#include "state/state.h"

struct ConstructionMarksRecord {
    // Plane dihedron on DrawArea: P and the ends actually drawn for T and N.
    ScreenPoint frameBase, tangentEnd, normalEnd;
    // Ends of the two hands on the dial.
    ScreenPoint dialTangentEnd, dialNormalEnd;
    // P under the evolute's radius or the involute's string.
    ScreenPoint curvePoint;
    // End of the radius of curvature (centre of the osculating circle as drawn).
    ScreenPoint centreEnd;
    // End of the involute's string.
    ScreenPoint involuteEnd;

    // Space trihedron: P per eye, and the ends of T, N and B as drawn per eye.
    ScreenPoint leftBase, rightBase;
    ScreenPoint leftEnds[3], rightEnds[3];
    // Osculating-sphere centre segment per eye.
    ScreenPoint sphereLeftBase, sphereRightBase;
    ScreenPoint sphereLeftEnd, sphereRightEnd;
};

extern ConstructionMarksRecord ConstructionMarks;
