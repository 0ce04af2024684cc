// "Ventana…": the dialog that shows a typed rectangle of the plane, x mín..x máx by
// y mín..y máx, in the drawing area, and the rule of the scales that it and "Reescala" obey.
#pragma once

#include "platform/dialog.h"
#include "state/basics.h"

// The ids of its controls.
namespace ViewBoxId {
enum : int {
    kCancel = 0,
    kAccept = 1,
    kXMin = 111,
    kXMax = 112,
    kYMin = 113,
    kYMax = 114,
};
}

// The template of the dialog "Ventana": the four fields in the order x mín, x máx, y mín,
// y máx (the tab order), then "Aceptar" and "Cancelar".
const platform::DialogTemplate& viewBoxTemplate();

// Whether the plane transform (scale s, offsets x0, y0) stays inside the view's arithmetic, as
// the zoom requires: s in kMinPlaneScale..kMaxPlaneScale and finite offsets.
bool planeTransformAllowed(Extended s, Extended x0, Extended y0);

// Shows a refusal of a window's field in the error box, as the numbered messages are shown
// (owned by AppState.activeDialog, with their sounds).
void showFieldRefusal(const QString& text);

class ViewBoxDialog : public platform::DialogProcedure {
  public:
    // Takes AppState.activeDialog; fills the fields with the rectangle the drawing area shows
    // now, and puts the focus in x mín with its text selected.
    bool init() override;
    // "Aceptar": each field read as a number field (a formula without variables allowed);
    // a refused text, a mín not below its máx, or a rectangle whose scale would leave the
    // view's arithmetic gets a box naming the field, and the focus goes to that field with its
    // text selected. Otherwise the dialog closes and the plane view shows at least the
    // rectangle, centred, with equal scales on both axes. "Cancelar" closes it.
    void command(int id) override;
};

// Runs the dialog modally over the main dialog (a plane curve shown).
void openViewBoxDialog();
