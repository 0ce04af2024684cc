// Saving the curve shown as a pair of files, and loading a pair back without recomputing it.
// No Qt here.
#pragma once

#include <string>
#include <string_view>

// Writes the description file and the companion data file of the curve shown under the names
// curveFileNames(name) gives. Both files are written whole to temporaries and only then put in
// place, so a failed save (no permission, a full disk, a directory that does not exist)
// leaves the old pair as it was; the failure is shown with the system's reason. A name whose
// two files would be one (curva.~zl) is refused the same way. Called only with a curve drawn.
// Returns true when both files were written.
bool saveCurve(const std::string& name);

// Loads the pair named by `name`. Error 32 when either file is missing; a message with the
// system's reason when one cannot be read; error 27 for any pair that is not whole and valid.
// In all those cases nothing changes. A valid pair sets the three formula texts (not
// recompiled), the kind shown and selected, the limits, the store of its dimension and that
// dimension's implicit flag, clears the overflow counters (a loaded curve was not computed),
// sets AppState.curveDrawn and AppState.construction (126), runs the finishing pass (with
// widening, except for an implicit curve, whose box is its domain as when it was traced) and
// draws the view, which may still refuse the figure (error 128 or 129).
// Returns true when the pair was loaded; the caller then applies the construction rules.
bool loadCurve(const std::string& name);

// The part of loadCurve after both files are read: error 27 and false for a pair that is not
// valid, else the pair is put in place and drawn as above.
bool loadCurvePair(std::string_view description, std::string_view companion);
