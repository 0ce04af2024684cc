// Where a window beside the main one opens.
#pragma once

class QWidget;

// Moves the top-level `window` beside the main window, never over its controls: to the right
// of its frame when the screen has room there, else to the left, else (a screen too small for
// both) at the screen edge with more room, as far from the controls as it can. The window keeps
// its size, is kept on the screen, and its top is level with the main window's where it fits.
// Without a main window or a screen the window is left where it is.
void placeBesideMain(QWidget& window);
