/*
 * Asks isPlaneKind alone: a kind it rejects goes to the space view.
 */
#include "view/views.h"

#include "view/planeview.h"
#include "view/spaceview.h"

void drawViewOf(CurveKind kind) {
    if (isPlaneKind(kind))
        drawPlaneView();
    else
        drawSpaceView();
}
