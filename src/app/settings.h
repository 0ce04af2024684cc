// What the program remembers between runs, through QSettings (on Linux the file
// ~/.config/trazola/trazola.ini): the folder each chooser was last used in, the curves last
// saved or loaded, the views' options.
// The settings are read only when every file QSettings would read is a regular file (or
// missing), and written only when, besides, the lock beside the user's file is not something
// else and can be taken within half a second. Otherwise the program goes on without them:
// the reading functions answer as if nothing were saved, the writing ones do nothing, and the
// fault (the file and its reason) is told once on standard error, until the settings can be
// used again. Nothing here can block the program.
#pragma once

#include <QString>
#include <QStringList>
#include <string>

// The choosers that remember their folder.
enum class Folder { Curves, Pictures, Data };

// The folder the chooser last picked a file in, when it still exists; else an empty text.
QString rememberedFolder(Folder which);
// Remembers the folder of the file `path` (made absolute) for the chooser.
void rememberFolder(Folder which, const QString& path);

// The most recent curves shown in "Curvas recientes".
constexpr int kRecentCurveCount = 8;
// The description files of the last pairs saved or loaded, the most recent first, at most
// kRecentCurveCount of them, as absolute paths.
QStringList recentCurves();
// Puts the pair named by `name` (its description file, made absolute) first in the list, once;
// the oldest falls off the end.
void addRecentCurve(const std::string& name);
// Takes the description file `path` off the list.
void removeRecentCurve(const QString& path);

struct ViewOptions;
// The views' options as last saved; all off when none were saved.
ViewOptions savedViewOptions();
// Remembers the views' options for the next run.
void saveViewOptions(const ViewOptions& options);
