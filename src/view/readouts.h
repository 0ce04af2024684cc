// The four readouts of the main dialog that both views write while a construction is drawn:
// "h =" (115), "t =" (120), "Cur =" (121) and "Tor =" (122).
#pragma once

#include "state/state.h"

#include <string>

// A readout value as the main dialog shows it: fixed point with two decimals, at least three
// characters ("0.50", "-2.00"), whatever its size: a large value is written out in full and
// its narrow field shows the start. A NaN shows as "NaN" and the infinities as "Inf" and "-Inf".
std::string readoutText(Extended v);

// Selects the black pen and writes, for plane sample i, the number of turns of the tangent
// since the first sample ("h ="), the parameter ("t =") and the curvature ("Cur =") into the
// main dialog; with no main dialog only the pen is selected.
void writePlaneReadouts(int i);

// Selects the black pen, then writes t_i, kappa_i and tau_i of space sample i into the
// readouts "t =", "Cur =" and "Tor =" of the main dialog. Nothing is written without a main
// dialog.
void writeSpaceReadouts(int i);

// Empties the readouts h, t, Cur and Tor of the main dialog, in that order.
void clearReadouts();
