// The rescale dialog REESCALA: a factor that enlarges or shrinks the drawing of the curve shown
// about the centre of the drawing. Factors multiply until a new curve is computed or loaded.
#pragma once

#include "platform/dialog.h"

class RescaleDialog : public platform::DialogProcedure {
  public:
    // Takes AppState.activeDialog; the factor field starts empty; the platform does not place
    // the focus.
    bool init() override;
    // "Aceptar" reads the factor (nothing added to it) and, with a curve drawn and a factor
    // above 0, closes and rescales the plane or the space view by the kind shown. Error 20
    // (from the number reader) for a field with nothing numeric, then 22 without a curve, then
    // 26 for a factor not above 0, then a box naming the factor when the scale it gives would
    // leave the view's arithmetic (the zoom's range); the dialog stays open after each. "Cancelar"
    // closes and applies the focus rule. Other commands, and Escape, do nothing.
    void command(int id) override;
};

// Runs the rescale dialog modally over the main dialog.
void openRescaleDialog();
