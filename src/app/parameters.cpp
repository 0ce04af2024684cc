#include "app/parameters.h"

#include "app/accept.h"
#include "app/notify.h"
#include "formula/formula.h"
#include "platform/text.h"
#include "state/errors.h"
#include "store/store.h"
#include "view/constructions.h"
#include "view/drawing.h"
#include "view/views.h"

#include <cmath>
#include <cstdint>

namespace {

// What the compiled formulas were compiled from, so that a step after a load (which leaves the
// compiled formulas as they were) compiles the texts of the curve shown first.
struct CompiledFrom {
    CurveKind kind = 0;
    std::array<std::string, 4> texts;
    std::array<const FormulaNode*, 4> trees{}; // the trees compiled, to see them replaced
    bool valid = false;
};
CompiledFrom compiledFrom;

void recordCompiled(CurveKind kind) {
    compiledFrom.valid = true;
    compiledFrom.kind = kind;
    for (std::size_t i = 1; i <= 3; ++i) {
        compiledFrom.texts[i] = AppState.formulaText[i];
        compiledFrom.trees[i] = AppState.compiledFormula[i].root.get();
    }
}

// The view in force before the first step of the curve shown that was refused, so that the
// next good value is drawn in it again (a refused curve has been fitted by its finishing pass).
struct ViewInForce {
    bool valid = false;
    bool plane = true;
    Extended scale = 0, offsetX = 0, offsetY = 0;
    SpaceProjectionRecord projection;
};
ViewInForce viewInForce;

void rememberView() {
    viewInForce.valid = true;
    viewInForce.plane = isPlaneKind(AppState.shownKind);
    viewInForce.scale = AppState.planeScale;
    viewInForce.offsetX = AppState.planeOffsetX;
    viewInForce.offsetY = AppState.planeOffsetY;
    viewInForce.projection = AppState.spaceProjection;
}

void restoreView() {
    if (!viewInForce.valid || viewInForce.plane != isPlaneKind(AppState.shownKind)) return;
    if (viewInForce.plane) {
        AppState.planeScale = viewInForce.scale;
        AppState.planeOffsetX = viewInForce.offsetX;
        AppState.planeOffsetY = viewInForce.offsetY;
    } else {
        AppState.spaceProjection = viewInForce.projection;
    }
}

// Compiles the texts of the curve shown when they are not those compiled last; the code of the
// first refusal (the compiler's, or 24), else 0. Called with the errors quiet.
ErrorCode compileCurveShown(const AcceptRow& row) {
    bool same = compiledFrom.valid && compiledFrom.kind == row.kind;
    for (std::size_t i = 1; same && i <= static_cast<std::size_t>(row.formulas); ++i)
        same = compiledFrom.texts[i] == AppState.formulaText[i] &&
               compiledFrom.trees[i] == AppState.compiledFormula[i].root.get() &&
               AppState.compiledFormula[i].root;
    if (same) return kNoError;
    for (int i = 1; i <= row.formulas; ++i) {
        const CompileResult r =
            compileFormula(AppState.formulaText[i], AppState.compiledFormula[i]);
        if (r.code != kNoError) return r.code;
        if (!r.message.empty()) return kNotUnderstood;
        if (!checkVariables(AppState.compiledFormula[i], row.variables)) return kInvalidVariable;
    }
    recordCompiled(row.kind);
    return kNoError;
}

} // namespace

void noteParametersUsed(CurveKind kind, int formulas) {
    unsigned letters = 0;
    for (int i = 1; i <= formulas && i <= 3; ++i)
        letters |= formulaParameters(AppState.compiledFormula[i]);
    for (int i = 0; i < kParameterCount; ++i) {
        CurveParameter& p = AppState.parameters[static_cast<std::size_t>(i)];
        const bool used = (letters >> i) & 1u;
        if (!used || !p.used) p = CurveParameter{};
        p.used = used;
    }
    recordCompiled(kind);
    viewInForce.valid = false; // a new curve: its own fitted view
}

void applyParameters() {
    std::array<Extended, kParameterSlots> values{};
    for (int i = 0; i < kParameterCount; ++i)
        values[static_cast<std::size_t>(i)] =
            AppState.parameters[static_cast<std::size_t>(i)].value;
    for (int i = 1; i <= 3; ++i)
        setFormulaParameters(AppState.compiledFormula[static_cast<std::size_t>(i)], values);
}

bool setParameterValue(int i, Extended value) {
    if (i < 0 || i >= kParameterCount || !std::isfinite(value)) return false;
    CurveParameter& p = AppState.parameters[static_cast<std::size_t>(i)];
    p.value = value;
    if (value < p.min) p.min = value;
    if (value > p.max) p.max = value;
    return true;
}

ErrorCode recomputeCurveShown() {
    const AcceptRow* row = acceptRow(AppState.shownKind);
    if (!row) return kNoSuchCurve;
    if (AppState.curveDrawn) rememberView();
    ErrorCode code = kNoError;
    {
        QuietErrors quiet;
        code = compileCurveShown(*row);
        if (code == kNoError) {
            {
                // A curve in a curvature field from the start point and direction already
                // picked.
                const GivenStartPoint again(AppState.startPoint, AppState.startDirection);
                generateCurve(*row);
            }
            restoreView();
            drawViewOf(row->kind);
        }
        if (code == kNoError) code = static_cast<ErrorCode>(quiet.firstCode());
    }
    if (code == kNoError) {
        const bool implicit = row->kind == kPlaneImplicit || row->kind == kSpaceImplicit;
        const int count = isPlaneKind(row->kind) ? SampleStore.planeCount : SampleStore.spaceCount;
        // The tracer found no point: the domain is drawn, with no curve in it.
        if (implicit && count <= 0) code = kNoSuchCurve;
    } else {
        // No curve: nothing drawn, nothing to construct or to save.
        AppState.curveDrawn = false;
        if (AppState.drawDC) {
            selectPen(Colour::Black);
            clearDrawArea();
            setCopyMode();
        }
    }
    notifyChange(Change::Curve);
    return code;
}

ErrorCode stepParameters() {
    const ErrorCode code = recomputeCurveShown();
    // The picture was drawn afresh: no mark of an earlier step is on it any more.
    AppState.movingMarksShown = false;
    AppState.centreMarkShown = false;
    AppState.freshStart = true;
    AppState.actionConstruction = 0;
    AppState.actionSpace = false;
    if (code == kNoError && AppState.curveDrawn && AppState.drawDC &&
        constructionRow(AppState.construction, AppState.shownKind)) {
        // A step of a parameter is no move of the point: the involute's first step, which
        // re-expresses the position on the samples' scale for a scroll action, would move it
        // off the thumb, and a little further down at every step.
        const std::int16_t pos = AppState.scrollPos;
        const std::int16_t prev = AppState.prevScrollPos;
        stepConstruction();
        AppState.scrollPos = pos;
        AppState.prevScrollPos = prev;
    }
    return code;
}

void endParameterSteps() {
    if (AppState.drawDC) eraseConstruction();
    notifyChange(Change::Point);
}

std::string parameterErrorText(ErrorCode code) {
    const std::string text = errorText(code);
    return platform::fromWin1252(text).toStdString();
}
