// The help window "Ayuda": the text of docs/ayuda.md (compiled in as a Qt resource, and the
// same file the README links to), shown by Qt's Markdown renderer.
#pragma once

#include <QString>

class QObject;
class QWidget;

// The Markdown text of the help.
QString helpText();

// Opens the help window beside the main dialog, or raises it when it is already open. It is
// not modal: the main window stays usable while it is open. While a modal dialog (an entry
// dialog, a chooser, a box) is open the help is lent to it, so that it can still be read and
// scrolled there, and it comes back to the main window when the dialog closes. Returns the
// window.
QWidget* showHelp();

// The help window when it is open, else null.
QWidget* helpWindow();

// F1 in any window of the program opens the help (the main window has its own shortcut; the
// dialogs get it from here). Installs one application-wide filter, removed with `owner`.
void offerHelpKey(QObject* owner);
