/*
 * Formats numbers as text for the main dialog's fields; the plane and space writers each read one
 * sample from the store and pass its values through readoutText.
 */
#include "view/readouts.h"

#include "platform/dialog.h"
#include "store/store.h"
#include "view/drawing.h"

#include <cmath>
#include <cstdio>

namespace Id = ControlId::Main;

std::string readoutText(Extended v) {
    // Caught before formatting, since printf's spelling of a NaN varies between C libraries.
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Inf" : "-Inf";
    // Sized first: the widest extended real has more than 4900 digits before the point.
    const int n = std::snprintf(nullptr, 0, "%3.2Lf", v);
    std::string text(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    // The extra byte lets the terminator land on the string's own null, so the last digit is not
    // cut off.
    std::snprintf(text.data(), text.size() + 1, "%3.2Lf", v);
    return text;
}

void writePlaneReadouts(int i) {
    selectPen(Colour::Black);
    platform::Dialog* d = AppState.mainDialog;
    if (!d) return;
    const PlaneSample& p = planeSampleAt(i);
    // A theta change equal to halfTurn gives 0.5, shown as "0.50"; turning back gives a negative
    // count.
    const Extended turns =
        (static_cast<Extended>(p.theta) - planeSampleAt(0).theta) / (2 * AppState.halfTurn);
    d->setControlText(Id::kHValue, readoutText(turns));
    d->setControlText(Id::kTValue, readoutText(p.t));
    d->setControlText(Id::kCurValue, readoutText(p.k));
}

void writeSpaceReadouts(int i) {
    selectPen(Colour::Black);
    platform::Dialog* d = AppState.mainDialog;
    if (!d) return;
    const SpaceSample& s = spaceSampleAt(i);
    // The h field is not written here and keeps its text until clearReadouts.
    d->setControlText(Id::kTValue, readoutText(s.t));
    d->setControlText(Id::kCurValue, readoutText(s.kappa));
    d->setControlText(Id::kTorValue, readoutText(s.tau));
}

void clearReadouts() {
    platform::Dialog* d = AppState.mainDialog;
    if (!d) return;
    for (int id : {Id::kHValue, Id::kTValue, Id::kCurValue, Id::kTorValue})
        d->setControlText(id, "");
}
