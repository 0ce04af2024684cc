// The main window's ways in besides its buttons and menus: the help key of its dialogs, and curve
// files dropped on the window.
#pragma once

#include <QString>
#include <optional>
#include <string>

class MainDialog;

// Gives every dialog of the program F1 for the help, and lets the window take a dropped curve
// file, always as a copy (or a link where the dragging program offers no copy), never as a
// move, so that the file manager never deletes the dropped pair. Once per dialog; a second
// call does nothing.
void installDesktopEntries(MainDialog& main);

// The pair a dropped local file names: a description file "*.tzl" itself, or for its
// companion "*.~zl" the description beside it; nothing for any other file.
std::optional<std::string> droppedCurve(const QString& localFile);
// The same for an absolute name as the system holds it (bytes, also when not UTF-8).
std::optional<std::string> droppedCurveBytes(const std::string& path);

// "Curvas recientes", entry `path`: loads the pair as "Cargar" does (a name that is not UTF-8,
// which the list holds as Qt reads it, is found again with chosenFileName); a pair that is
// missing is taken off the list after its error box.
void openRecentCurve(MainDialog& main, const QString& path);
