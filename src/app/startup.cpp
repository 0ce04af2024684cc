#include "app/startup.h"

#include "app/maindialog.h"
#include "app/settings.h"
#include "state/state.h"

#include <QTimer>

int runProgram(const std::string& curve) {
    AppState.selectedKind = kPlaneParametric;
    AppState.construction = kFrenetFrame;
    // The views' options the user chose last time; only the program itself reads them, so
    // the tests (which build the dialog without this) always start with every option off.
    AppState.viewOptions = savedViewOptions();
    MainDialog main;
    // Once the window is shown and running, so that an error box has the window behind it.
    if (!curve.empty()) QTimer::singleShot(0, &main, [&main, curve] { main.loadNamed(curve); });
    main.run();
    return 0;
}
