// Where a window beside the main one opens.
#pragma once

#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

// The frame of a window of frame size `size` beside the main window's frame `main` on a screen
// whose free part is `room`, never over the main window: to the right of it when the room
// there is enough, else to the left; when neither side has the room, the window is narrowed to
// the wider side, as long as it keeps `minimum` width (a window that cannot shrink gives its
// own width). Only a screen too small even for that puts it at the screen's left edge, over
// the drawing area at the main window's left and as far from the controls at its right as it
// can, and as narrow as `minimum` lets it. A window taller than the room gets the room's
// height. The top is level with the main window's where it fits; the result is kept on the
// screen. The frames `others` of the program's other windows are kept clear too: where that
// place covers one of them, the window goes under the windows already on its side, then down
// the other side likewise (narrowed to the room there as long as it keeps `minimum` width), at
// the first place that covers none of them; where every such place covers some, at the one
// that covers least.
QRect placeBeside(const QRect& room, const QRect& main, QSize size, int minimum,
                  const std::vector<QRect>& others = {});

// Moves (and, when it must, narrows) the top-level `window` beside the main window by
// placeBeside, with the window's minimum width (the one set, or its layout's when that is
// wider; at least 240 pixels) as its limit, clear of the program's other visible windows
// where the screen has the room. Without a main window or a screen the window is left where it
// is.
void placeBesideMain(QWidget& window);

// Shows a window beside the main one and gives it the keys: a window just made (`justMade`) is
// placed before it is shown and again once shown, when its frame is known (as far as the window
// system has told it); a window already open keeps its place. Raised and activated either way.
void showBesideMain(QWidget& window, bool justMade);
