// The gallery of classic curves ("Ejemplos…"): a table of examples, each with its kind, its
// formulas as typed, its limits, its parameters with their ranges and, for a curve in a
// curvature field, its start point and direction. Adding an example is adding a row; one test
// draws every row.
#pragma once

#include "state/state.h"

#include <QString>
#include <array>
#include <vector>

class MainDialog;

struct ExampleParameter {
    char letter = 0; // 'p', 'q' or 'r'; 0: none
    Extended value = 1, min = 0, max = 2;
};

struct ExampleCurve {
    const char* name;        // UTF-8
    const char* description; // UTF-8: what the curve shows
    CurveKind kind;
    // The formulas as typed: x, y, z(t); Cur(t) (and Tor(t)); Cur(x,y); f (and g).
    std::array<const char*, 3> formulas;
    // The limits as typed: t0 and t1 (t0 is 0 for the curves from their curvature), or the
    // ranges of x, y (and z) of an implicit curve.
    std::array<const char*, 6> limits;
    std::array<ExampleParameter, 3> parameters{};
    // A curve in a curvature field starts here, in this direction.
    Vec2f start{}, direction{};
};

// The examples, grouped by kind in the order of the kind buttons.
const std::vector<ExampleCurve>& exampleCurves();

// The name of a kind as the gallery groups it ("Curvas planas: paramétricas", ...).
QString kindTitle(CurveKind kind);
// The columns of an example as the gallery shows them: its formulas ("x(t) = 2cos(t); ..."),
// its limits ("0 < t < 6.2832", with the start point and direction of a curve in a field)
// and its parameters with their ranges ("p = 2 (0.5 … 4)").
QString exampleFormulas(const ExampleCurve& e);
QString exampleLimits(const ExampleCurve& e);
QString exampleParameters(const ExampleCurve& e);

// Draws the example as "Aceptar" of its entry dialog would, typed in by hand: the kind checked,
// the parameters set with their ranges, the formulas and limits typed into the entry dialog
// (not shown) and accepted, with the construction rules applied; a curve in a curvature field
// from its own start point and direction, with no pick. A scroll action still open ends
// first. Returns whether the curve was drawn.
bool drawExample(MainDialog& main, const ExampleCurve& e);
