// The help window "Ayuda": the text of docs/ayuda.md (compiled in as a Qt resource, and the
// same file the README links to), shown by Qt's Markdown renderer.
#pragma once

#include <QString>

class QWidget;

// The Markdown text of the help.
QString helpText();

// Opens the help window beside the main dialog, or raises it when it is already open. It is
// not modal: the main window stays usable while it is open. Returns the window.
QWidget* showHelp();
