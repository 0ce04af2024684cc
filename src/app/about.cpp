/*
 * Runs the credits template modally; init records it in AppState.activeDialog, and kContinue ends
 * it with result 1.
 */
#include "app/about.h"

#include "state/state.h"

void AboutDialog::run(QWidget* owner) {
    platform::Dialog d(platform::dialogTemplate("About"), owner);
    d.run(this);
}

bool AboutDialog::init() {
    AppState.activeDialog = dialog;
    return true;
}

void AboutDialog::command(int id) {
    if (id == ControlId::About::kContinue) dialog->end(1);
}
