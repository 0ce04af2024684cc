#include "app/startup.h"

#include "app/maindialog.h"
#include "state/state.h"

#include <QTimer>

int runProgram(const std::string& curve) {
    AppState.selectedKind = kPlaneParametric;
    AppState.construction = kFrenetFrame;
    MainDialog main;
    // Once the window is shown and running, so that an error box has the window behind it.
    if (!curve.empty()) QTimer::singleShot(0, &main, [&main, curve] { main.loadNamed(curve); });
    main.run();
    return 0;
}
