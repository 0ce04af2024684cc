/*
 * Turns the stored samples of the curve shown into comma-separated text. curveSamplesCsv reads the
 * shown kind once, writes the header from csvColumns and then one line per sample, built by
 * planeRow or spaceRow and joined by appendRow through csvNumber. The row builders and csvColumns
 * choose their layout separately, so a column added, dropped or moved in one must change in the
 * other too.
 */
#include "files/csvexport.h"

#include "state/state.h"
#include "store/store.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// One sample as its row's values, in the order of csvColumns(kind).
std::vector<float> planeRow(int kind, const PlaneSample& p) {
    switch (kind) {
    case kPlaneImplicit:
        return {p.t, p.x, p.y};
    case kPlaneParametric:
        return {p.t, p.s, p.k, p.theta, p.x, p.y, p.tx, p.ty};
    default: // from curvature: the parameter is the arc length
        return {p.s, p.k, p.theta, p.x, p.y, p.tx, p.ty};
    }
}

// Both non-implicit space kinds share these 13 values; only their first header differs, "t" or
// "s".
std::vector<float> spaceRow(int kind, const SpaceSample& p) {
    if (kind == kSpaceImplicit) return {p.t, p.x, p.y, p.z};
    return {p.t, p.kappa, p.tau, p.speed, p.x, p.y, p.z, p.tx, p.ty, p.tz, p.nx, p.ny, p.nz};
}

// The comma goes before every value but the first, so 0 and 1.5 give "0,1.5" with no trailing
// comma.
void appendRow(std::string& out, const std::vector<float>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += ',';
        out += csvNumber(values[i]);
    }
    out += '\n';
}

} // namespace

std::vector<std::string> csvColumns(int kind) {
    switch (kind) {
    case kPlaneImplicit:
        return {"trazo", "x", "y"};
    case kPlaneParametric:
        return {"t", "s", "curvatura", "angulo", "x", "y", "tx", "ty"};
    case kPlaneCurvature:
    case kPlaneField:
        return {"s", "curvatura", "angulo", "x", "y", "tx", "ty"};
    case kSpaceImplicit:
        return {"trazo", "x", "y", "z"};
    case kSpaceCurvatureTorsion:
        return {"s",  "curvatura", "torsion", "velocidad", "x",  "y", "z",
                "tx", "ty",        "tz",      "nx",        "ny", "nz"};
    default:
        return {"t",  "curvatura", "torsion", "velocidad", "x",  "y", "z",
                "tx", "ty",        "tz",      "nx",        "ny", "nz"};
    }
}

std::string csvNumber(float v) {
    // Handled apart because to_chars may add a sign to a NaN.
    if (std::isnan(v)) return "nan";
    // std::to_chars never looks at the locale. Nine significant digits tell every single from
    // its neighbours, so a reader in single or in double precision gets the stored value back.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 9);
    return std::string(buf, r.ptr);
}

std::string curveSamplesCsv() {
    const int kind = AppState.shownKind;
    std::string out;
    const std::vector<std::string> columns = csvColumns(kind);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i) out += ',';
        out += columns[i];
    }
    out += '\n';
    if (isPlaneKind(kind)) {
        // The store holds the index of the last sample, hence the <= below: a count of 0 still
        // writes one row.
        const int count = std::clamp(SampleStore.planeCount, 0, kMaxSampleIndex);
        for (int i = 0; i <= count; ++i)
            appendRow(out, planeRow(kind, planeSampleAt(i)));
    } else {
        const int count = std::clamp(SampleStore.spaceCount, 0, kMaxSampleIndex);
        for (int i = 0; i <= count; ++i)
            appendRow(out, spaceRow(kind, spaceSampleAt(i)));
    }
    return out;
}
