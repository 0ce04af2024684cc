#include "app/rescaledialog.h"

#include "app/maindialog.h"
#include "app/notify.h"
#include "app/viewboxdialog.h"
#include "formula/formula.h"
#include "state/errors.h"
#include "state/state.h"
#include "view/fit/navigate.h"
#include "view/planeview.h"
#include "view/spaceview.h"

#include <cmath>

namespace {
// The factor is read from at most 89 characters.
constexpr int kFactorLimit = 90;

// Whether the view of the curve shown, scaled by f, stays inside the view's arithmetic, as the
// zoom requires of the plane view; the space view's projection must stay finite and its scale
// above zero.
bool scaleAllowed(Extended f) {
    if (isPlaneKind(AppState.shownKind)) {
        const Extended s = AppState.planeScale, x0 = AppState.planeOffsetX,
                       y0 = AppState.planeOffsetY;
        scalePlaneViewAboutCentre(f);
        const bool ok = planeTransformAllowed(AppState.planeScale, AppState.planeOffsetX,
                                              AppState.planeOffsetY);
        AppState.planeScale = s;
        AppState.planeOffsetX = x0;
        AppState.planeOffsetY = y0;
        return ok;
    }
    const SpaceProjectionRecord& pr = AppState.spaceProjection;
    auto fine = [f](Extended v) { return std::isfinite(v * f) && (v == 0 || v * f != 0); };
    for (const Vec3* axis : {&pr.rightAxis, &pr.downAxis})
        if (!fine(axis->x) || !fine(axis->y) || !fine(axis->z)) return false;
    for (int e = 0; e < 3; ++e)
        if (!fine(pr.rightOffset[e]) || !fine(pr.downOffset[e])) return false;
    return true;
}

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
        if (!scaleAllowed(r.value)) {
            showFieldRefusal(QString::fromUtf8(
                "Factor: con este factor la escala saldría de la que admite el dibujo."));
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
