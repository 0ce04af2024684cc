// The parameters p, q, r of the curve shown: which of them its formulas use, their values in
// the compiled formulas, and the curve computed again when a value changes (the parameter
// window's steps), quietly and in the view in force.
//
// For a window that gives a curve its parameters (an example with its ranges): set
// AppState.parameters[i] (used = true, value, min, max) for each parameter the formulas use,
// then run "Aceptar" (acceptCurve) as usual; Aceptar keeps the value and range of a parameter
// already marked used. To change the values of the curve already shown, set them with
// setParameterValue (or write AppState.parameters), then call stepParameters and, once the
// change is over (the slider let go), endParameterSteps.
#pragma once

#include "state/state.h"

// Marks which of p, q, r the compiled formulas 1..formulas use (AppState.parameters[i].used),
// after a successful compilation of the curve of kind `kind`: a parameter used before keeps
// its value and range, a newly used one starts at 1 in 0..2, one not used any more is put back
// to that start. Remembers the texts compiled, so that a later step knows whether the compiled
// formulas are those of the curve shown.
void noteParametersUsed(CurveKind kind, int formulas);

// Puts the values of AppState.parameters into the slots of AppState.compiledFormula[1..3].
void applyParameters();

// Sets the value of parameter i (0 p, 1 q, 2 r), widening its range to hold it. A value that
// is not finite is refused (false, nothing changes).
bool setParameterValue(int i, Extended value);

// Computes the curve shown (AppState.shownKind) again with the parameters' values, the same
// formulas and limits (a curve in a curvature field from its start point and direction, with
// no new pick), and draws it in the view in force: the zoom, pan or turn stays. Nothing is
// shown in a message box: a refused curve (more than five overflows, a disproportionate
// figure, no curve from Cur(t) and Tor(t), an implicit curve with no point, a formula that no
// longer compiles) leaves the picture without a curve and AppState.curveDrawn false, and its
// error code is returned; 0 when the curve was drawn. The formulas are compiled again (quietly)
// only when they are not those compiled from the texts shown (after a load). Tells the windows that
// the curve changed.
ErrorCode recomputeCurveShown();

// One step of a parameter change: recomputeCurveShown, then the checked construction drawn at
// the scrollbar's position with its readouts, as a step of the scrollbar draws it. Returns
// the code of recomputeCurveShown.
ErrorCode stepParameters();

// The end of a parameter change, as the end of a scroll action: the marks vanish and the
// readouts clear, so the picture is exactly the picture of the new curve.
void endParameterSteps();

// The error text of `code` for a status line, in UTF-8 (empty for 0).
std::string parameterErrorText(ErrorCode code);
