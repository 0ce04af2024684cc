// Qt's own texts (the buttons of message boxes, the file chooser, the context menus of edit
// fields) in Spanish, whatever the user's locale.
#pragma once

#include <QString>

namespace platform {

// Loads Qt's Spanish translation (qtbase_es.qm from Qt's translations folder, or from Debian's
// folder when Qt's is elsewhere) into the running application. Spanish becomes the default
// locale in any case, so numbers, dates and the MIME database's type names read in Spanish
// whatever the environment's language. Call it once the QApplication exists; a second call
// does nothing. Returns false, and leaves Qt's English texts, when the translation is not
// installed (Debian's qt6-translations-l10n).
bool installSpanishTranslation();

// Qt sets the C library's locale from the environment when the application starts, and under
// a Spanish locale printf would write 0.5 as "0,50". The program writes its numbers (readouts,
// the fields of the entry dialogs, the title, the graphs) with a point, as its fields and files
// read them: the numeric part of the C library's locale goes back to "C", the rest (the system's
// messages in the user's language among them) stays. Call it once the QApplication exists.
void writeNumbersWithAPoint();

// The folder the translation was loaded from, or empty when it was not found.
QString spanishTranslationFolder();

} // namespace platform
