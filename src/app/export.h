// "trazola --exportar CURVA.tzl SALIDA": the picture or the samples of a pair written without
// showing a window, for scripts that make handout figures.
#pragma once

#include <ostream>
#include <string>

// Builds the main dialog without showing it, loads the pair `curve` as "Cargar" does and
// writes `output` as the extension says: .png (the drawing area's picture, pixel for pixel
// what the window shows after "Cargar" at scale 1), .svg or .pdf (the same picture as
// vectors), .csv (the samples, as "Exportar datos…"). The messages the window would show in
// boxes go to `err`, one line each. Returns 0 when the file was written, 1 when the pair was
// refused or the output could not be written.
int exportCurve(const std::string& curve, const std::string& output, std::ostream& err);
