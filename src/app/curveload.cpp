/*
 * Draws by AppState.shownKind once loadCurve has succeeded; a failed load skips the drawing.
 */
#include "app/curveload.h"

#include "files/files.h"
#include "state/state.h"
#include "view/views.h"

void showLoadedCurve() {
    drawViewOf(AppState.shownKind);
}

bool loadAndShowCurve(const std::string& name) {
    if (!loadCurve(name)) return false;
    showLoadedCurve();
    return true;
}
