// A pair of curve files loaded and shown: the byte work is files/files.h, the drawing here.
#pragma once

#include <string>

// Draws the curve just loaded in its view (plane or space, as AppState.shownKind says); the
// view may refuse the figure (error 128 or 129), which clears AppState.curveDrawn.
void showLoadedCurve();

// loadCurve, then showLoadedCurve when the pair was loaded. True when it was loaded.
bool loadAndShowCurve(const std::string& name);
