// Taking the picture of a drawing control away: to the clipboard, or to a PNG file chosen with
// Qt's own (Spanish) file chooser. Neither draws nor erases anything on the surface.
#pragma once

#include <QString>
#include <functional>

class QMenu;
class QWidget;

namespace platform {

class Surface;
class SurfaceControl;

// Writes the surface's image, in device pixels, to `path` as a PNG file; false when the file
// cannot be written.
bool savePicture(const Surface& s, const QString& path);

// Puts the surface's image on the clipboard.
void copyPicture(const Surface& s);

// Asks for a file name with the file chooser (".png" is added when the name has no suffix)
// and saves the picture there; tells the user in a message box when the file cannot be written.
void savePictureWithChooser(SurfaceControl& c);

// A block of entries of a drawing control's context menu, filled each time the menu opens.
using MenuSection = std::function<void(QMenu&)>;

// addPictureMenuEntries for a block of entries behind a separator of its own.
void addMenuSection(SurfaceControl& c, MenuSection section);

// Puts `save` in place of savePictureWithChooser behind the control's "Guardar imagen…".
void setPictureSaver(SurfaceControl& c, std::function<void()> save);

// The context menu of a drawing control: "Copiar imagen" (Ctrl+C) and "Guardar imagen…",
// then the entries added with addPictureMenuEntries and addMenuSection, in the order added.
QMenu* pictureMenu(SurfaceControl& c, QWidget* parent);

// Adds `entries` to every context menu the control shows from now on: it is called with the
// menu after the picture's own entries, in the order of the calls.
void addPictureMenuEntries(SurfaceControl& c, std::function<void(QMenu&)> entries);

// Gives the control its context menu, and its window Ctrl+C for "Copiar imagen". Once per
// control; a second call does nothing.
void offerPicture(SurfaceControl& c);

} // namespace platform
