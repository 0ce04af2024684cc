#include "app/accept.h"

#include "app/maindialog.h"
#include "app/notify.h"
#include "app/parameters.h"
#include "curves/curvature.h"
#include "curves/implicit.h"
#include "curves/parametric.h"
#include "formula/formula.h"
#include "platform/dialog.h"
#include "store/store.h"
#include "view/picker.h"
#include "view/views.h"

namespace {

void generateParametricPlane() {
    sampleParametricPlane(AppState.compiledFormula[1], AppState.compiledFormula[2], AppState.t0,
                          AppState.t1);
}

void generateParametricSpace() {
    sampleParametricSpace(AppState.compiledFormula[1], AppState.compiledFormula[2],
                          AppState.compiledFormula[3], AppState.t0, AppState.t1);
}

// The curve from Cur(t), and the space curve from Cur(t) and Tor(t), from the origin up to the
// arc length t1.
void generatePlaneCurvature() {
    integratePlaneCurvature(AppState.compiledFormula[1], AppState.t1);
}

void generateCurvatureTorsion() {
    integrateCurvatureTorsion(AppState.compiledFormula[1], AppState.compiledFormula[2],
                              AppState.t1);
}

// f(x, y) = 0 in the rectangle, and f = g = 0 in the box, of the typed limits.
void generateImplicitPlane() {
    traceImplicitPlane(AppState.compiledFormula[1], AppState.xFrom, AppState.xTo, AppState.yFrom,
                       AppState.yTo);
}

void generateImplicitSpace() {
    traceImplicitSpace(AppState.compiledFormula[1], AppState.compiledFormula[2], AppState.xFrom,
                       AppState.xTo, AppState.yFrom, AppState.yTo, AppState.zFrom, AppState.zTo);
}

// The start point and direction are picked with the mouse on the drawing area first; the
// picker's frame stays there until the curve is drawn.
bool startGiven = false; // a GivenStartPoint lives

void generateCurvatureField() {
    if (!startGiven) pickStartPoint();
    integrateCurvatureField(AppState.compiledFormula[1], AppState.startPoint.x,
                            AppState.startPoint.y, AppState.startDirection.x,
                            AppState.startDirection.y, AppState.t1);
}

// Compiles `text` into `slot`; goes on only when the compiler's message is empty.
bool compileSlot(const std::string& text, CompiledFormula& slot) {
    const CompileResult r = compileFormula(text, slot);
    AppState.compileMessage = r.message;
    return AppState.compileMessage.empty();
}

// Checks the variables of `slot` against `allowed`; error 24 when it uses others.
bool checkSlot(CompiledFormula& slot, const char* allowed) {
    if (checkVariables(slot, allowed)) return true;
    showError(kInvalidVariable);
    return false;
}

// The edit field of formula slot i in the kind's entry dialog.
int formulaField(CurveKind k, int i) {
    if (k == kPlaneImplicit || k == kSpaceImplicit)
        return i == 1 ? ControlId::Impl3D::kFormulaF : ControlId::Impl3D::kFormulaG;
    return ControlId::Param::kFormula1 + i - 1;
}

} // namespace

const std::array<AcceptRow, 7> kAcceptRows = {{
    {kPlaneParametric, 2, "t", generateParametricPlane, MarkDrawn::AfterGenerating},
    {kPlaneImplicit, 1, "xy", generateImplicitPlane, MarkDrawn::AfterGenerating},
    {kPlaneCurvature, 1, "t", generatePlaneCurvature, MarkDrawn::AfterGenerating},
    {kPlaneField, 1, "xy", generateCurvatureField, MarkDrawn::BeforeGenerating},
    {kSpaceParametric, 3, "t", generateParametricSpace, MarkDrawn::AfterGenerating},
    {kSpaceImplicit, 2, "xyz", generateImplicitSpace, MarkDrawn::AfterGenerating},
    {kSpaceCurvatureTorsion, 2, "t", generateCurvatureTorsion, MarkDrawn::AfterGeneratingIfSamples},
}};

GivenStartPoint::GivenStartPoint(Vec2f start, Vec2f direction) : before_(startGiven) {
    AppState.startPoint = start;
    AppState.startDirection = direction;
    startGiven = true;
}

GivenStartPoint::~GivenStartPoint() {
    startGiven = before_;
}

const AcceptRow* acceptRow(CurveKind k) {
    for (const AcceptRow& row : kAcceptRows)
        if (row.kind == k) return &row;
    return nullptr;
}

bool acceptCurve(platform::Dialog& d, const AcceptRow& row, const TypedFormulas& typed,
                 const std::function<void()>& commit) {
    std::array<CompiledFormula, 4> compiled;
    for (int i = 1; i <= row.formulas; ++i)
        if (!compileSlot(typed[i], compiled[i]) || !checkSlot(compiled[i], row.variables)) {
            keepFormulaDraft(typed);
            // Once the message is closed the user is back in the formula that was refused.
            d.focusAndSelect(formulaField(row.kind, i));
            return false;
        }
    AppState.formulaText = typed;
    for (int i = 1; i <= row.formulas; ++i)
        AppState.compiledFormula[i] = std::move(compiled[i]);
    if (commit) commit();
    AppState.formulaDraft.held = false;
    noteParametersUsed(row.kind, row.formulas);
    runAcceptTail(d, row);
    return true;
}

void keepFormulaDraft(const TypedFormulas& typed) {
    AppState.formulaDraft.held = true;
    AppState.formulaDraft.typed = typed;
    AppState.formulaDraft.over = AppState.formulaText;
}

const TypedFormulas& formulasToShow() {
    const auto& draft = AppState.formulaDraft;
    return draft.held && draft.over == AppState.formulaText ? draft.typed : AppState.formulaText;
}

void generateCurve(const AcceptRow& row) {
    if (row.drawn == MarkDrawn::BeforeGenerating) AppState.curveDrawn = true;
    resetOverflowCounters();
    applyParameters(); // the values of p, q, r in force
    row.generate();
    if (row.drawn == MarkDrawn::AfterGenerating) AppState.curveDrawn = true;
    // Whatever curve was drawn before is gone from the store now.
    if (row.drawn == MarkDrawn::AfterGeneratingIfSamples)
        AppState.curveDrawn = SampleStore.spaceCount > 0;
}

// The kind shown is recorded after the drawing for every kind: neither view reads it.
void runAcceptTail(platform::Dialog& d, const AcceptRow& row) {
    d.end(1);
    generateCurve(row);
    // A view that refuses the figure clears AppState.curveDrawn, and nothing after it sets the
    // flag again: a refused curve has no constructions and cannot be saved.
    drawViewOf(row.kind);
    // The construction buttons follow the curve now shown, for every kind (a curve in a
    // curvature field has the plane constructions like any other plane curve).
    AppState.shownKind = row.kind;
    applyConstructionRules();
    notifyChange(Change::Curve);
}
