/*
 * Saves the curve shown and loads one back, moving it between AppState, SampleStore and a
 * CurvePair. saveCurve takes a snapshot with pairFromState, encodes it and writes both files
 * together. loadCurve reads both files and passes their bytes to loadCurvePair, which decodes them
 * and calls applyPair. The curve's state and store are changed only in applyPair, after the whole
 * pair has been accepted, so a refused file leaves the current curve in place.
 */
#include "files/files.h"

#include "files/curvefile.h"
#include "files/fileio.h"
#include "state/errors.h"
#include "state/state.h"
#include "store/finish.h"
#include "store/store.h"
#include "view/planeview.h"
#include "view/spaceview.h"

#include <algorithm>
#include <tuple>

namespace {

// The pair of the curve shown, from the state and the store.
CurvePair pairFromState() {
    CurvePair p;
    // AppState numbers the formulas from 1, the pair from 0.
    for (std::size_t i = 0; i < 3; ++i)
        p.formulas[i] = AppState.formulaText[i + 1];
    p.kind = AppState.shownKind;
    p.construction = static_cast<float>(AppState.construction);
    if (isPlaneKind(p.kind)) {
        p.count = std::clamp(SampleStore.planeCount, 0, kMaxSampleIndex);
        // Only the implicit plane limits are rounded, so a domain starting at 1.23456 comes back
        // from the file as 1.235 while AppState keeps the full value until then. Limits not listed
        // in the braces become zero.
        if (p.kind == kPlaneImplicit)
            p.limits = {roundToThousandths(AppState.xFrom), roundToThousandths(AppState.xTo),
                        roundToThousandths(AppState.yFrom), roundToThousandths(AppState.yTo)};
        else
            p.limits = {toSingle(AppState.t0), toSingle(AppState.t1)};
        for (int i = 0; i <= p.count; ++i)
            p.plane.push_back(planeSampleAt(i));
    } else {
        p.count = std::clamp(SampleStore.spaceCount, 0, kMaxSampleIndex);
        if (p.kind == kSpaceImplicit)
            p.limits = {toSingle(AppState.xFrom), toSingle(AppState.xTo),
                        toSingle(AppState.yFrom), toSingle(AppState.yTo),
                        toSingle(AppState.zFrom), toSingle(AppState.zTo)};
        else
            p.limits = {toSingle(AppState.t0), toSingle(AppState.t1)};
        for (int i = 0; i <= p.count; ++i)
            p.space.push_back(spaceSampleAt(i));
    }
    return p;
}

// Puts a checked pair into the state and the store, finishes and draws it.
void applyPair(const CurvePair& p) {
    for (std::size_t i = 0; i < 3; ++i)
        AppState.formulaText[i + 1] = p.formulas[i];
    AppState.shownKind = p.kind;
    AppState.selectedKind = p.kind;
    // The construction stored in the file is not restored: each load starts from this one, and the
    // caller of loadCurve applies the construction rules afterwards.
    AppState.construction = kFrenetFrame;
    resetOverflowCounters();
    const auto& l = p.limits;
    if (isPlaneKind(p.kind)) {
        // The reset has to come before the count and samples are put in, or it would undo the
        // load.
        resetPlaneStore();
        if (p.kind == kPlaneImplicit) {
            AppState.xFrom = l[0], AppState.xTo = l[1], AppState.yFrom = l[2], AppState.yTo = l[3];
            // The box lists both lower limits first, while the file pairs them by axis: limits -2,
            // 3, -1, 4 become the box -2, -1, 3, 4.
            AppState.planeBounds = {l[0], l[2], l[1], l[3]};
        } else {
            AppState.t0 = l[0], AppState.t1 = l[1];
        }
        SampleStore.planeCount = p.count;
        for (int i = 0; i <= p.count; ++i)
            planeSampleAt(i) = p.plane[static_cast<std::size_t>(i)];
        AppState.planeImplicit = p.kind == kPlaneImplicit;
        AppState.curveDrawn = true;
        // An implicit curve keeps its domain as its box, as when it was traced, so that the
        // loaded picture is the computed one.
        finishPlaneCurve(!AppState.planeImplicit);
        drawPlaneView();
    } else {
        resetSpaceStore();
        if (p.kind == kSpaceImplicit) {
            AppState.xFrom = l[0], AppState.xTo = l[1], AppState.yFrom = l[2], AppState.yTo = l[3];
            AppState.zFrom = l[4], AppState.zTo = l[5];
            // Same reordering in three dimensions: the three From limits, then the three To
            // limits.
            AppState.spaceBounds = {l[0], l[2], l[4], l[1], l[3], l[5]};
        } else {
            AppState.t0 = l[0], AppState.t1 = l[1];
        }
        SampleStore.spaceCount = p.count;
        for (int i = 0; i <= p.count; ++i)
            spaceSampleAt(i) = p.space[static_cast<std::size_t>(i)];
        AppState.spaceImplicit = p.kind == kSpaceImplicit;
        AppState.curveDrawn = true;
        // Runs once samples, count and limits are in place, and before drawing, as in the plane
        // branch. The argument asks for widening, which an implicit curve must not get.
        finishSpaceCurve(!AppState.spaceImplicit);
        drawSpaceView();
    }
}

} // namespace

bool saveCurve(const std::string& name) {
    const CurveFileNames names = curveFileNames(name);
    // Checked before anything is written, since the second rename would otherwise replace the
    // description with the data.
    if (names.sameFile()) {
        showFileError("No se puede grabar la curva con el nombre " + names.description +
                      ": su fichero de datos tendría el mismo nombre.");
        return false;
    }
    const CurvePair pair = pairFromState();
    const std::string why = writeFilePair(names.description, encodeDescription(pair),
                                          names.companion, encodeCompanion(pair));
    if (!why.empty()) showFileError("No se ha podido grabar la curva.\n" + why);
    return why.empty();
}

bool loadCurve(const std::string& name) {
    const CurveFileNames names = curveFileNames(name);
    // Both files are looked for before either is read, so a lone description gives the
    // missing-file error rather than a read failure.
    if (!pathExists(names.description) || !pathExists(names.companion)) {
        showError(kFileToLoadMissing);
        return false;
    }
    std::string description, companion;
    for (const auto& [path, limit, bytes] :
         {std::tuple{names.description, kDescriptionSize, &description},
          std::tuple{names.companion, kMaxCompanionSize, &companion}}) {
        // A file longer than its limit comes back with one byte too many and no error here;
        // decodeCurvePair then refuses it by its size. The reason carries no path, unlike that of
        // writeFilePair, so the message adds it.
        const std::string why = readFileBytes(path, limit, *bytes);
        if (!why.empty()) {
            showFileError("No se ha podido leer la curva.\n" + path + ": " + why);
            return false;
        }
    }
    return loadCurvePair(description, companion);
}

bool loadCurvePair(std::string_view description, std::string_view companion) {
    // The pair owns copies of the texts and samples, so both views need to last only for this
    // call.
    const std::optional<CurvePair> pair = decodeCurvePair(description, companion);
    if (!pair) {
        showError(kWrongFile);
        return false;
    }
    applyPair(*pair);
    return true;
}
