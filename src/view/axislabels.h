// The plane view's axes as a figure to hand in, when the views' options ask for it: ticks at
// round steps across the whole drawing area, a number at each of them ("Números en los
// ejes") and light grey lines through them ("Cuadrícula"); and the names of the space view's
// axes. Every text goes through the surface, so the exports get it as real text.
#pragma once

#include "state/state.h"

#include <QString>
#include <vector>

// A step between ticks: c * 10^e with c one of 1, 2 and 5.
struct TickStep {
    int c = 1;
    int e = 0;
    Extended value() const;
    bool operator==(const TickStep&) const = default;
};

// The smallest step that is at least `length` (a finite length above 0; others give 1).
TickStep tickStepAtLeast(Extended length);
// The next step up: 1, 2, 5, 10, 20, ...
TickStep nextTickStep(TickStep s);

// The labels of the ticks n * step for n = first..last, all in one form: fixed point with the
// fewest decimals that tell neighbouring ticks apart (the same for all), or, where that is
// shorter and the fixed labels are long, "m" "e" "exponent" with the fewest digits (2e6,
// 1.5e−6). Negative numbers take the true minus sign U+2212; zero is "0". Steps whose ticks
// cannot all be told apart in a short label (|n| above 10^12) give no labels at all.
std::vector<QString> tickLabels(long long first, long long last, TickStep step);

// The axes of the plane view with the options AppState.viewOptions.axisNumbers and .grid (at
// least one of them on): the grid under everything, then the x and y axes across the area in
// grey, ticks 7 pixels long at every step, and with the numbers on, their labels and the
// names "x" and "y" at the positive ends. An axis outside the area has its numbers along the
// nearer edge. No label overlaps another or leaves the area. Copy mode; leaves the stroke
// kind at Stroke::Mark.
void drawPlaneFigureAxes();

// The name of a space axis, "x", "y" or "z", written just beyond the screen point `end` of
// its projected end, away from the projected origin `origin`, in the pen colour.
void drawSpaceAxisName(int axis, ScreenPointF origin, ScreenPointF end);
