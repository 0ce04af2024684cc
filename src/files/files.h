// Saving the curve shown as a pair of files, and loading a pair back without recomputing it.
// No Qt here.
#pragma once

#include <string>
#include <string_view>

// Writes the description file and the companion data file of the curve shown under the names
// curveFileNames(name) gives, as one write of files/fileio.h: a failed save (no permission, a
// full disk, a directory that does not exist, a pipe or a device in the way) leaves the old
// pair as it was, both files byte for byte; the failure is shown with its reason. A name whose
// two files would be one (curva.~zl) is refused the same way. Called only with a curve drawn.
// Returns true when both files were written.
bool saveCurve(const std::string& name);

// Loads the pair named by `name`. Error 32 when either file is missing (or the name is empty);
// a message with the reason when one cannot be read (a pipe, a socket or a device is refused
// without being opened); error 27 for any pair that is not whole and valid.
// In all those cases nothing changes. A valid pair sets the three formula texts (not
// recompiled), the kind shown and selected, the limits, the store of its dimension and that
// dimension's implicit flag, clears the overflow counters (a loaded curve was not computed),
// sets AppState.curveDrawn and AppState.construction (126) and runs the finishing pass (with
// widening, except for an implicit curve, whose box is its domain as when it was traced).
// Nothing is drawn here: the caller draws the view (app/curveload.h), which may still refuse
// the figure (error 128 or 129), and applies the construction rules.
// Returns true when the pair was loaded.
bool loadCurve(const std::string& name);

// The part of loadCurve after both files are read: error 27 and false for a pair that is not
// valid, else the pair is put in place as above.
bool loadCurvePair(std::string_view description, std::string_view companion);
