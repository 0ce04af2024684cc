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

// The folder the translation was loaded from, or empty when it was not found.
QString spanishTranslationFolder();

} // namespace platform
