/*
 * Defines the global record and its two resets.
 */
#include "state/state.h"

AppStateRecord AppState;

void resetAppState() {
    // Window and surface pointers become null; their targets are not deleted.
    AppState = AppStateRecord{};
}

void resetOverflowCounters() {
    for (int i = 1; i <= 5; ++i)
        AppState.overflowCount[i] = 0;
}
