// "Guardar imagen…" of the drawing area: the picture as a PNG file (the surface's pixels),
// through Qt's own chooser opening in the folder last used for pictures.
#pragma once

#include <QString>
#include <memory>
#include <string>

class QFileDialog;
class QWidget;

// Writes the drawing area's picture to `path`, in the format its extension names (.png; a
// name without one gets nothing added here). Returns an empty text, or "<path>: <reason>".
std::string writePicture(const QString& path);

// The chooser of "Guardar imagen…", set up but not shown: Qt's own dialog titled "Guardar
// imagen", with the filter "Imágenes PNG (*.png)", opening in the folder last used for
// pictures (else the user's pictures folder, else the home folder) with the name trazola.png.
std::unique_ptr<QFileDialog> makePictureChooser(QWidget* owner);

// The chooser, then the file (".png" added to a name without an extension); a failure is
// told in a box.
void savePictureAs();
