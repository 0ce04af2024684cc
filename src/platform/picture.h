// Taking the picture of a drawing control away: to the clipboard or as the bytes of a PNG
// file, and the control's context menu. Neither draws nor erases anything on the surface.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QMenu;
class QWidget;

namespace platform {

class Surface;
class SurfaceControl;

// The surface's image, in device pixels, as the bytes of a PNG file; empty when Qt cannot
// encode it.
QByteArray encodePng(const Surface& s);

// Puts the surface's image on the clipboard.
void copyPicture(const Surface& s);

// Gives the control a context menu, made by `make` (with the parent it is given) each time the
// user asks for one; the menu is deleted when it closes. Once per control; a second call does
// nothing.
void offerPicture(SurfaceControl& c, std::function<QMenu*(QWidget* parent)> make);

// The context menu the control would show now, made with `parent`; null for a control without
// one. The caller owns it.
QMenu* pictureMenu(SurfaceControl& c, QWidget* parent);

} // namespace platform
