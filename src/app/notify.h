// One notification for the windows beside the main one: when the curve shown, the point on it,
// the view or the views' options change, every open window that listens is told, so no caller
// needs to know which windows are open.
#pragma once

#include <functional>

class QObject;

// What changed.
enum class Change {
    Curve,   // a new curve shown (Aceptar, a load, an example, a parameter step) or none at all
    Point,   // the point of the scrollbar moved (AppState.scrollPos), or a scroll action ended
    View,    // zoom, pan, turn, "Vista inicial", "Ventana…"
    Options, // AppState.viewOptions
};

// Calls `listener` at every change until `owner` is destroyed. Listeners are called in the
// order they were registered.
void listenForChanges(QObject* owner, std::function<void(Change)> listener);

// Tells every listener that `what` changed. A listener that registers or is destroyed while it
// is being told does not disturb the others.
void notifyChange(Change what);
