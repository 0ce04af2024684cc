// The main window's ways in and out besides its buttons: the file and help entries of the
// drawing area's context menu with their shortcuts, and curve files dropped on the window.
#pragma once

#include <QString>
#include <optional>
#include <string>

class MainDialog;

// Adds to the drawing area's context menu a block "Cargar" (Ctrl+O), "Grabar" (Ctrl+S),
// "Curvas recientes" (the last pairs saved or loaded), "Exportar datos…" and "Imprimir…"
// (Ctrl+P), and a block
// "Ayuda" (F1) and "Terminar" (Ctrl+Q); gives the window those shortcuts (the entries run the
// dialog's own commands, so they behave as its buttons); and lets the window take a dropped
// curve file. Once per dialog; a second call does nothing.
void installDesktopEntries(MainDialog& main);

// The pair a dropped local file names: a description file "*.tzl" itself, or for its
// companion "*.~zl" the description beside it; nothing for any other file.
std::optional<std::string> droppedCurve(const QString& localFile);

// "Curvas recientes", entry `path`: loads the pair as "Cargar" does; a pair that is missing
// is taken off the list after its error box.
void openRecentCurve(MainDialog& main, const QString& path);
