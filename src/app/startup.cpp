#include "app/startup.h"

#include "app/maindialog.h"
#include "app/settings.h"
#include "state/state.h"

#include <QPixmapCache>
#include <QTimer>

namespace {
// The bound of Qt's pixmap cache, in kilobytes.
constexpr int kPixmapCacheKilobytes = 2048;
} // namespace

int runProgram(const std::string& curve) {
    AppState.selectedKind = kPlaneParametric;
    AppState.construction = kFrenetFrame;
    // The views' options the user chose last time; only the program itself reads them, so
    // the tests (which build the dialog without this) always start with every option off.
    AppState.viewOptions = savedViewOptions();
    // Qt keeps the pixmaps its style and the file chooser's icons paint in a cache of 10 MB by
    // default, which a long session fills (at a scale of 2 each chooser opened adds icons of
    // four times the pixels): a smaller bound keeps the memory of a long session level.
    QPixmapCache::setCacheLimit(kPixmapCacheKilobytes);
    MainDialog main;
    // Once the window is shown and running, so that an error box has the window behind it.
    if (!curve.empty()) QTimer::singleShot(0, &main, [&main, curve] { main.loadNamed(curve); });
    main.run();
    return 0;
}
