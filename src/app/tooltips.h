// The Spanish tooltips of the main dialog: what the readouts, the dial and the construction
// radios show, and what is typed for each kind of curve.
#pragma once

namespace platform {
class Dialog;
}

// Gives the readouts (labels and values), "Reloj" and its dial, the construction radios,
// "Ver Funciones" and the kind radios of the main dialog their tooltips.
void setMainToolTips(platform::Dialog& d);
