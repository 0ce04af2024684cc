#include "app/curveload.h"

#include "files/files.h"
#include "state/state.h"
#include "view/planeview.h"
#include "view/spaceview.h"

void showLoadedCurve() {
    if (isPlaneKind(AppState.shownKind))
        drawPlaneView();
    else
        drawSpaceView();
}

bool loadAndShowCurve(const std::string& name) {
    if (!loadCurve(name)) return false;
    showLoadedCurve();
    return true;
}
