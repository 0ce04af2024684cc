#include "app/entrydialogs.h"

#include "app/accept.h"
#include "app/maindialog.h"
#include "formula/formula.h"
#include "platform/messages.h"
#include "state/errors.h"
#include "state/state.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace {

namespace Param = ControlId::Param;
namespace Impl2D = ControlId::Impl2D;
namespace Impl3D = ControlId::Impl3D;

// The two implicit templates share the ids of the buttons, the first formula and the four
// plane limits, so one procedure with the FIMPL3D names serves both.
static_assert(+Impl2D::kAccept == +Impl3D::kAccept && +Impl2D::kCancel == +Impl3D::kCancel &&
              +Impl2D::kFormula == +Impl3D::kFormulaF && +Impl2D::kXFrom == +Impl3D::kXFrom &&
              +Impl2D::kXTo == +Impl3D::kXTo && +Impl2D::kYFrom == +Impl3D::kYFrom &&
              +Impl2D::kYTo == +Impl3D::kYTo);

// 1e-1000 as an extended real: added to every number typed in an entry dialog, so that a typed
// 0 is never an exact zero.
const Extended kTypedNumberNudge = 1e-1000L;

// Field texts are read with a limit of 200 characters including the terminator.
constexpr int kFieldLimit = 200;

// The names of the limit fields in the messages that refuse them.
const char* limitName(int id, bool implicit) {
    if (!implicit)
        return id == Param::kLowerLimit ? "Límite inferior de t" : "Límite superior de t";
    switch (id) {
    case Impl3D::kXFrom:
        return "Límite inferior de x";
    case Impl3D::kXTo:
        return "Límite superior de x";
    case Impl3D::kYFrom:
        return "Límite inferior de y";
    case Impl3D::kYTo:
        return "Límite superior de y";
    case Impl3D::kZFrom:
        return "Límite inferior de z";
    default:
        return "Límite superior de z";
    }
}

// Reads a number field: the value plus 1e-1000, and whether it was valid. A field that holds
// no number gets the focus, its text selected, once the error box is closed.
bool readLimit(platform::Dialog& d, int id, Extended& target, bool implicit) {
    const NumberResult r = readFieldNumber(d.controlText(id, kFieldLimit), limitName(id, implicit));
    target = r.value + kTypedNumberNudge;
    if (!r.ok) d.focusAndSelect(id);
    return r.ok;
}

} // namespace

std::string formatLimit(long double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%3.3Lf", v);
    std::string s = buf;
    if (s.size() > 40) // values too large for plain fixed notation
        std::snprintf(buf, sizeof buf, "%.3Le", v), s = buf;
    return s;
}

void ParamEntryDialog::beforeMessage() {
    const CurveKind k = AppState.selectedKind;
    dialog->setControlEnabled(Param::kFormula2, k == kPlaneParametric || k == kSpaceParametric ||
                                                    k == kSpaceCurvatureTorsion);
    dialog->setControlEnabled(Param::kFormula3, k == kSpaceParametric);
    dialog->setControlEnabled(Param::kLowerLimit, !(k == kPlaneCurvature || k == kPlaneField ||
                                                    k == kSpaceCurvatureTorsion));
}

bool ParamEntryDialog::init() {
    platform::Dialog& d = *dialog;
    AppState.activeDialog = &d;
    d.setControlText(Param::kLowerLimit, formatLimit(AppState.t0));
    d.setControlText(Param::kUpperLimit, formatLimit(AppState.t1));
    // By kind: the three labels, how many formula fields show their stored texts, and whether
    // the lower limit shows "0". A null label keeps the template's text.
    struct Layout {
        CurveKind kind;
        const char *label120, *label121, *label122;
        int formulas;
        bool zeroStart;
    };
    static constexpr Layout kLayouts[] = {
        {kPlaneParametric, "x(t) =", "y(t) =", "", 2, false},
        {kPlaneCurvature, "Cur(t) =", "", "", 1, true},
        {kPlaneField, "Cur(x,y) =", "", "", 1, true},
        {kSpaceParametric, nullptr, nullptr, nullptr, 3, false},
        {kSpaceCurvatureTorsion, "Cur(t) =", "Tor(t) =", "", 2, true},
    };
    for (const Layout& l : kLayouts) {
        if (l.kind != AppState.selectedKind) continue;
        const char* labels[3] = {l.label120, l.label121, l.label122};
        for (int n = 0; n < 3; ++n)
            if (labels[n]) d.setControlText(Param::kLabel1 + n, labels[n]);
        for (int n = 1; n <= l.formulas; ++n)
            d.setControlText(Param::kFormula1 + n - 1, formulasToShow()[n]);
        if (l.zeroStart) d.setControlText(Param::kLowerLimit, "0");
    }
    return true;
}

void ParamEntryDialog::command(int id) {
    if (id == Param::kAccept)
        accept();
    else if (id == Param::kCancel)
        cancelEntryDialog(*dialog);
}

void ParamEntryDialog::accept() {
    platform::Dialog& d = *dialog;
    platform::WaitCursor wait;
    // Nothing typed reaches the curve's definition before every check has passed.
    TypedFormulas typed;
    for (int n = 1; n <= 3; ++n)
        typed[n] = d.controlText(Param::kFormula1 + n - 1, kFieldLimit);
    Extended t0 = 0, t1 = 0;
    if (!readLimit(d, Param::kLowerLimit, t0, false) ||
        !readLimit(d, Param::kUpperLimit, t1, false))
        return keepFormulaDraft(typed);
    if (!(t1 > t0)) {
        showError(kLimitsNotOrdered);
        d.focusAndSelect(Param::kUpperLimit);
        return keepFormulaDraft(typed);
    }
    if (const AcceptRow* row = acceptRow(AppState.selectedKind))
        acceptCurve(d, *row, typed, [t0, t1] {
            AppState.t0 = t0;
            AppState.t1 = t1;
        });
}

bool ImplicitEntryDialog::init() {
    platform::Dialog& d = *dialog;
    AppState.activeDialog = &d;
    d.setControlText(Impl3D::kXFrom, formatLimit(AppState.xFrom));
    d.setControlText(Impl3D::kXTo, formatLimit(AppState.xTo));
    d.setControlText(Impl3D::kYFrom, formatLimit(AppState.yFrom));
    d.setControlText(Impl3D::kYTo, formatLimit(AppState.yTo));
    if (space_) {
        d.setControlText(Impl3D::kZFrom, formatLimit(AppState.zFrom));
        d.setControlText(Impl3D::kZTo, formatLimit(AppState.zTo));
    }
    d.setControlText(Impl3D::kFormulaF, formulasToShow()[1]);
    if (space_) d.setControlText(Impl3D::kFormulaG, formulasToShow()[2]);
    return true;
}

ImplicitEntryDialog::ImplicitEntryDialog(bool space) : space_(space) {}

void ImplicitEntryDialog::command(int id) {
    if (id == Impl3D::kAccept)
        accept();
    else if (id == Impl3D::kCancel)
        cancelEntryDialog(*dialog);
}

void ImplicitEntryDialog::accept() {
    platform::Dialog& d = *dialog;
    platform::WaitCursor wait;
    // Nothing typed reaches the curve's definition before every check has passed; the third
    // formula, and the second of the plane, stay the curve's.
    TypedFormulas typed = AppState.formulaText;
    typed[1] = d.controlText(Impl3D::kFormulaF, kFieldLimit);
    if (space_) typed[2] = d.controlText(Impl3D::kFormulaG, kFieldLimit);
    // The limits in field order; the first invalid one stops the reading. A plane box keeps
    // the curve's z limits.
    std::array<Extended, 6> v = {AppState.xFrom, AppState.xTo,   AppState.yFrom,
                                 AppState.yTo,   AppState.zFrom, AppState.zTo};
    for (int n = 0; n < (space_ ? 6 : 4); ++n)
        if (!readLimit(d, Impl3D::kXFrom + n, v[static_cast<std::size_t>(n)], true))
            return keepFormulaDraft(typed);
    // The upper limit of the first pair out of order gets the focus after the message.
    const int unordered = !(v[1] > v[0])             ? Impl3D::kXTo
                          : !(v[3] > v[2])           ? Impl3D::kYTo
                          : space_ && !(v[5] > v[4]) ? Impl3D::kZTo
                                                     : 0;
    if (unordered) {
        showError(kLimitsNotOrdered);
        d.focusAndSelect(unordered);
        return keepFormulaDraft(typed);
    }
    acceptCurve(d, *acceptRow(space_ ? kSpaceImplicit : kPlaneImplicit), typed, [v] {
        AppState.xFrom = v[0], AppState.xTo = v[1], AppState.yFrom = v[2];
        AppState.yTo = v[3], AppState.zFrom = v[4], AppState.zTo = v[5];
    });
}

void cancelEntryDialog(platform::Dialog& d) {
    d.end(0);
    AppState.selectedKind = AppState.shownKind;
    if (AppState.mainDialog)
        AppState.mainDialog->checkRadioButton(ControlId::Main::kKindGroupFirst,
                                              ControlId::Main::kKindGroupLast,
                                              AppState.selectedKind);
    applyConstructionRules();
    applyFocusRule();
}

void runEntryDialog(QWidget* owner) {
    const CurveKind k = AppState.selectedKind;
    if (k == kPlaneImplicit || k == kSpaceImplicit) {
        ImplicitEntryDialog proc(k == kSpaceImplicit);
        platform::Dialog d(platform::dialogTemplate(k == kSpaceImplicit ? "FImpl3D" : "FImpl2D"),
                           owner);
        d.run(&proc);
    } else {
        ParamEntryDialog proc;
        platform::Dialog d(platform::dialogTemplate("FParam3D"), owner);
        d.run(&proc);
    }
}
