/*
 * Moves a curve between the global AppState and SampleStore on one side and a pair of files on the
 * other. Saving copies the state into a CurvePair, encodes it as two byte strings and passes both
 * to a single writeFiles call. Loading runs the other way: the bytes are read with a size limit,
 * decodeCurvePair checks them, and applyPair then overwrites the globals. applyPair checks nothing
 * itself, so it must only get a decoded pair.
 */
#include "files/files.h"

#include "files/curvefile.h"
#include "files/fileio.h"
#include "files/reasons.h"
#include "state/errors.h"
#include "state/state.h"
#include "store/finish.h"
#include "store/store.h"

#include <algorithm>
#include <tuple>

namespace {

// The pair of the curve shown, from the state and the store.
CurvePair pairFromState() {
    CurvePair p;
    for (std::size_t i = 0; i < 3; ++i)
        p.formulas[i] = AppState.formulaText[i + 1];
    p.kind = AppState.shownKind;
    p.construction = static_cast<float>(AppState.construction);
    p.parameters.parameters = AppState.parameters;
    if (p.kind == kPlaneField) { // the start of its next computation with other values
        p.parameters.startPoint = AppState.startPoint;
        p.parameters.startDirection = AppState.startDirection;
    }
    if (isPlaneKind(p.kind)) {
        // The count is the index of the last sample: 0 still stores one sample and 3000 stores
        // 3001. The clamp keeps it in the range that decodeCurvePair accepts.
        p.count = std::clamp(SampleStore.planeCount, 0, kMaxSampleIndex);
        if (p.kind == kPlaneImplicit)
            p.limits = {roundToThousandths(AppState.xFrom), roundToThousandths(AppState.xTo),
                        roundToThousandths(AppState.yFrom), roundToThousandths(AppState.yTo)};
        else
            p.limits = {toSingle(AppState.t0), toSingle(AppState.t1)};
        for (int i = 0; i <= p.count; ++i)
            p.plane.push_back(planeSampleAt(i));
    } else {
        p.count = std::clamp(SampleStore.spaceCount, 0, kMaxSampleIndex);
        // Space limits are only narrowed to singles, without the rounding an implicit plane curve
        // gets. Where just t0 and t1 are given, the other four become zero.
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

// Copies the count + 1 samples of a pair into the store's sequence.
template <class Sample>
void copySamples(const std::vector<Sample>& from, std::int32_t count, std::int32_t& storeCount,
                 Sample& (*at)(int)) {
    storeCount = count;
    for (int i = 0; i <= count; ++i)
        at(i) = from[static_cast<std::size_t>(i)];
}

// Puts a checked pair into the state and the store, and finishes it: the sequence of its
// dimension, its limits (an implicit curve's box, else t0 and t1) and its implicit flag.
void applyPair(const CurvePair& p) {
    for (std::size_t i = 0; i < 3; ++i)
        AppState.formulaText[i + 1] = p.formulas[i];
    AppState.shownKind = p.kind;
    AppState.selectedKind = p.kind;
    // The construction stored in the file is not used: a loaded curve starts with this one.
    AppState.construction = kFrenetFrame;
    AppState.parameters = p.parameters.parameters;
    // Without a used parameter the pair holds no stored start, so the start point and direction in
    // the state stay as they are.
    if (p.kind == kPlaneField && p.parameters.anyUsed()) {
        AppState.startPoint = p.parameters.startPoint;
        AppState.startDirection = p.parameters.startDirection;
    }
    resetOverflowCounters();
    const bool plane = isPlaneKind(p.kind);
    const bool implicit = p.kind == (plane ? kPlaneImplicit : kSpaceImplicit);
    const auto& l = p.limits;
    if (plane) {
        resetPlaneStore();
        copySamples(p.plane, p.count, SampleStore.planeCount, planeSampleAt);
    } else {
        resetSpaceStore();
        copySamples(p.space, p.count, SampleStore.spaceCount, spaceSampleAt);
    }
    if (implicit) {
        AppState.xFrom = l[0], AppState.xTo = l[1], AppState.yFrom = l[2], AppState.yTo = l[3];
        if (plane) {
            // Limits go axis by axis, while bounds take the from values before the to values:
            // limits -1, 2, -3, 4 give bounds -1, -3, 2, 4.
            AppState.planeBounds = {l[0], l[2], l[1], l[3]};
        } else {
            AppState.zFrom = l[4], AppState.zTo = l[5];
            AppState.spaceBounds = {l[0], l[2], l[4], l[1], l[3], l[5]};
        }
    } else {
        AppState.t0 = l[0], AppState.t1 = l[1];
    }
    (plane ? AppState.planeImplicit : AppState.spaceImplicit) = implicit;
    AppState.curveDrawn = true;
    // An implicit curve keeps its domain as its box, as when it was traced, so that the
    // loaded picture is the computed one.
    if (plane)
        finishPlaneCurve(!implicit);
    else
        finishSpaceCurve(!implicit);
}

} // namespace

bool saveCurve(const std::string& name) {
    const CurveFileNames names = curveFileNames(name);
    if (names.sameFile()) {
        showFileError("No se puede grabar la curva con el nombre " +
                      printableName(names.description) +
                      ": su fichero de datos tendría el mismo nombre.");
        return false;
    }
    const CurvePair pair = pairFromState();
    // The description goes first because writeFiles puts its outputs in place from last to first,
    // so the description is the last to change.
    const std::string why = writeFiles(
        {{names.description, encodeDescription(pair)}, {names.companion, encodeCompanion(pair)}});
    if (!why.empty()) showFileError("No se ha podido grabar la curva.\n" + why);
    return why.empty();
}

bool loadCurve(const std::string& name) {
    const CurveFileNames names = curveFileNames(name);
    // A folder or pipe of that name passes pathExists; readFileBytes refuses it below, with a
    // reason.
    if (name.empty() || !pathExists(names.description) || !pathExists(names.companion)) {
        showError(kFileToLoadMissing);
        return false;
    }
    std::string description, companion;
    // Up to limit + 1 bytes are read, so a description of 5000 bytes arrives as 1281 and fails the
    // length check in decodeCurvePair. The strings are passed by pointer because the tuples in the
    // list are const.
    for (const auto& [path, limit, bytes] :
         {std::tuple{names.description, kDescriptionSize, &description},
          std::tuple{names.companion, kMaxCompanionSize, &companion}}) {
        if (const int e = readFileBytes(path, limit, *bytes)) {
            showFileError("No se ha podido leer la curva.\n" + fileFailure(path, e));
            return false;
        }
    }
    return loadCurvePair(description, companion);
}

bool loadCurvePair(std::string_view description, std::string_view companion) {
    const std::optional<CurvePair> pair = decodeCurvePair(description, companion);
    if (!pair) {
        showError(kWrongFile);
        return false;
    }
    applyPair(*pair);
    return true;
}
