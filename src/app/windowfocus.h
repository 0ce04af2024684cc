// The keyboard after a window of the program closes. Without a window manager nothing gives
// the focus back when a dialog, a box or a chooser closes: the system's focus stays on the
// root window, and the keys reach the program only while the pointer is over it.
#pragma once

class QWidget;

// Watches every window of the program but `main` (dialogs, message boxes, choosers, the help
// window): when one is hidden and leaves no visible window of the program active, and no
// modal window is open, `main` is made active again, its focus widget as it was. The watch
// belongs to `main` and ends with it.
void reactivateAfterClosingWindows(QWidget& main);

// Whether the closing of window `closed` may give the activation back to `main`: a window or
// dialog of the program other than `main` may; a menu or a tooltip never does (they belong to
// the window under them, which keeps the activation, such as the help window).
bool closingGivesActivationBack(const QWidget& closed, const QWidget& main);
