// Machine code for the arithmetic programs of one and two variables (x86-64, x87): the values
// stay in the floating-point registers from the first step to the last, where the runner
// keeps them in memory between steps. The code computes exactly what the runner computes, bit
// for bit, and gives up (to the runner, which starts again) at any step where the runner would
// count an overflow. Its page is written first and made executable after, never both at once.
// Where there is no such code (another processor, a program it does not take, no page), the
// runner computes alone.
#pragma once

#include "formula/program.h"

namespace formula::jit {

// Fills program.jit from its steps for binding b (T or XY, arithmetic programs only); leaves it
// empty otherwise. The slot values the steps read are copied into the code's own data.
void compile(Program& program, Binding b, const FormulaSlots& slots);

// Whether compile makes code (true unless turned off, for tests of the runner alone).
bool enabled();
void setEnabled(bool on);

} // namespace formula::jit
