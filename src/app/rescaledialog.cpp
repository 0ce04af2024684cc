#include "app/rescaledialog.h"

#include "app/maindialog.h"
#include "app/notify.h"
#include "formula/formula.h"
#include "state/errors.h"
#include "state/state.h"
#include "view/planeview.h"
#include "view/spaceview.h"

namespace {
// The factor is read from at most 89 characters.
constexpr int kFactorLimit = 90;
} // namespace

bool RescaleDialog::init() {
    AppState.activeDialog = dialog;
    dialog->setControlText(ControlId::Rescale::kFactor, "");
    return false;
}

void RescaleDialog::command(int id) {
    platform::Dialog& d = *dialog;
    if (id == ControlId::Rescale::kAccept) {
        const NumberResult r =
            readFieldNumber(d.controlText(ControlId::Rescale::kFactor, kFactorLimit), "Factor");
        // After a refusal the field has the focus with its text selected, ready for the
        // correction.
        if (!r.ok) { // the reader has said why
            d.focusAndSelect(ControlId::Rescale::kFactor);
            return;
        }
        if (!AppState.curveDrawn) {
            showError(kNoCurveToRescale);
            d.focusAndSelect(ControlId::Rescale::kFactor);
            return;
        }
        if (!(r.value > 0)) {
            showError(kFactorNotPositive);
            d.focusAndSelect(ControlId::Rescale::kFactor);
            return;
        }
        d.end(1);
        if (isPlaneKind(AppState.shownKind))
            rescalePlaneView(r.value);
        else
            rescaleSpaceView(r.value);
        notifyChange(Change::View);
    } else if (id == ControlId::Rescale::kCancel) {
        d.end(0);
        applyFocusRule();
    }
}

void openRescaleDialog() {
    RescaleDialog proc;
    platform::Dialog d(platform::dialogTemplate("Reescala"), AppState.mainDialog);
    d.run(&proc);
}
