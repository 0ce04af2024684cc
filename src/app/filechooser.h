// The file chooser of "Grabar" and "Cargar": Qt's own file dialog (not the desktop's), with
// the caption "Ficheros", the filter "*.tzl", opening in the folder it was last used in (also
// in an earlier run), or in the current directory.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QFileDialog;
class QWidget;

enum class ChooserPurpose { Save, Load };

// The chooser, set up but not shown. For saving it asks before replacing an existing file and
// appends ".tzl" to a name typed without an extension, so that the question is asked about
// the description file the save writes.
std::unique_ptr<QFileDialog> makeFileChooser(ChooserPurpose purpose, QWidget* owner);

// Runs the chooser modally over the main dialog; the path as typed or picked (made absolute
// against the current directory, case and length kept, in the system's encoding), or nothing
// when cancelled.
std::optional<std::string> chooseCurveFile(ChooserPurpose purpose);

// The bytes of the file a chooser answered `path` for. Qt holds names as text, and a name
// that is not valid UTF-8 comes back with U+FFFD in place of its bad bytes: such a name is
// found again in its folder (the one name there that Qt reads the same), so that the file the
// user picked is the file used. Other names are their UTF-8 bytes.
std::string chosenFileName(const QString& path);

// Replaces the chooser's modal run (tests); an empty function puts the real chooser back.
void setFileChooserRunner(std::function<std::optional<std::string>(ChooserPurpose)> runner);

// "Grabar" with a curve drawn: the chooser, then the save under the returned name. The
// chooser's folder is remembered, and a pair saved goes first in the recent curves.
void saveCurveWithChooser();

// "Cargar": the chooser (its folder remembered), then loadCurveNamed. A cancelled chooser
// changes nothing.
void loadCurveWithChooser();

// The load of "Cargar" for a name already known (the command line, a drop, a recent curve):
// the same checks and error boxes; after a load the kind radio and the construction rules
// follow the curve loaded and the pair goes first in the recent curves. A load that fails
// changes nothing and returns false.
bool loadCurveNamed(const std::string& name);
