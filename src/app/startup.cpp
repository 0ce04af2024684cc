#include "app/startup.h"

#include "app/maindialog.h"
#include "state/state.h"

int runProgram() {
    AppState.selectedKind = kPlaneParametric;
    AppState.construction = kFrenetFrame;
    MainDialog main;
    main.run();
    return 0;
}
