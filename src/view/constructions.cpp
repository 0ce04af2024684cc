/*
 * Picks the functions that step, erase and redraw a construction from one table, and tracks in
 * AppState which row the current scroll action has run. stepConstruction() records that row;
 * eraseConstruction() ends the action, either erasing the marks or keeping them with a snapshot of
 * the view. A kept construction lasts until the next step erases it or checkKeptConstruction()
 * finds the view changed and releases it. The recorded row must outlive the keeping, since
 * redrawing, erasing and releasing all look it up.
 */
#include "view/constructions.h"

#include "view/planeconstructions.h"
#include "view/readouts.h"
#include "view/spaceconstructions.h"

// The id alone is not a key: kFrenetFrame has a plane row and a space row, so a lookup needs the
// space flag too. Rows are compared by address elsewhere, so each must exist once.
const std::array<ConstructionRow, 5> kConstructions = {{
    {kFrenetFrame,
     false,
     drawDihedron,
     eraseDihedron,
     redrawDihedron,
     {kPlaneParametric, kPlaneCurvature, kPlaneField}},
    {kFrenetFrame,
     true,
     drawTrihedron,
     eraseTrihedron,
     redrawTrihedron,
     {kSpaceParametric, kSpaceCurvatureTorsion}},
    {kInvolute,
     false,
     drawInvoluteAtScrollPos,
     eraseInvolute,
     redrawInvolute,
     {kPlaneParametric, kPlaneCurvature, kPlaneField}},
    {kEvolute,
     false,
     drawEvoluteStep,
     eraseEvolute,
     redrawEvolute,
     {kPlaneParametric, kPlaneCurvature, kPlaneField}},
    {kSphereCentres,
     true,
     drawSphereCentresStep,
     eraseSphereCentres,
     redrawSphereCentres,
     {kSpaceParametric, kSpaceCurvatureTorsion}},
}};

namespace {

const ConstructionRow* findRow(ConstructionKind c, bool space) {
    for (const ConstructionRow& row : kConstructions)
        if (row.id == c && row.space == space) return &row;
    return nullptr;
}

} // namespace

// Goes by plane or space alone and does not ask serves(), so a row returned here may still be one
// that constructionEnabled() refuses for the same kind.
const ConstructionRow* constructionRow(ConstructionKind c, CurveKind k) {
    if (isPlaneKind(k)) return findRow(c, false);
    if (isSpaceKind(k)) return findRow(c, true);
    return nullptr;
}

bool constructionEnabled(ConstructionKind c, CurveKind k) {
    for (const ConstructionRow& row : kConstructions)
        if (row.id == c && row.serves(k)) return true;
    return false;
}

namespace {

// The row whose steps the open scroll action has run, or null.
const ConstructionRow* actionRow() {
    return AppState.actionConstruction ? findRow(AppState.actionConstruction, AppState.actionSpace)
                                       : nullptr;
}

// Null stores kind 0, which actionRow() reads as no row.
void setActionRow(const ConstructionRow* row) {
    AppState.actionConstruction = row ? row->id : ConstructionKind{0};
    AppState.actionSpace = row && row->space;
}

KeptView currentView() {
    KeptView v;
    v.fit = AppState.viewFits;
    v.kind = AppState.shownKind;
    v.planeScale = AppState.planeScale;
    v.planeOffsetX = AppState.planeOffsetX;
    v.planeOffsetY = AppState.planeOffsetY;
    v.projection = AppState.spaceProjection;
    v.noGlasses = AppState.viewOptions.noGlasses;
    return v;
}

// Exact comparison, with no tolerance. A NaN equals nothing, itself included, so a view holding
// one never matches its own snapshot and the kept construction is released.
bool same(const Vec3& a, const Vec3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Whether two pictures are the same: every number of the transform and the projection equal.
bool sameView(const KeptView& a, const KeptView& b) {
    if (a.fit != b.fit || a.kind != b.kind || a.noGlasses != b.noGlasses) return false;
    if (a.planeScale != b.planeScale || a.planeOffsetX != b.planeOffsetX ||
        a.planeOffsetY != b.planeOffsetY)
        return false;
    const SpaceProjectionRecord &p = a.projection, &q = b.projection;
    if (!same(p.depthAxis, q.depthAxis) || !same(p.rightAxis, q.rightAxis) ||
        !same(p.downAxis, q.downAxis))
        return false;
    for (int e = 0; e < 3; ++e)
        if (p.eyeNumerator[e] != q.eyeNumerator[e] || p.depthOffset[e] != q.depthOffset[e] ||
            p.rightOffset[e] != q.rightOffset[e] || p.downOffset[e] != q.downOffset[e] ||
            p.screenX0[e] != q.screenX0[e] || p.screenY0[e] != q.screenY0[e])
            return false;
    return true;
}

bool keptDihedronOnDial() {
    return AppState.actionConstruction == kFrenetFrame && !AppState.actionSpace &&
           AppState.movingMarksShown;
}

} // namespace

// Should the checked kind or construction change within an action, the marks of the old
// construction are removed before the new one draws: whatever an action draws, its end removes.
void stepConstruction() {
    if (AppState.constructionKept) {
        // A new scroll action: the kept construction goes first, and with it its trace.
        AppState.constructionKept = false;
        if (const ConstructionRow* kept = actionRow()) kept->erase();
        setActionRow(nullptr);
    }
    const ConstructionRow* row = constructionRow(AppState.construction, AppState.shownKind);
    const ConstructionRow* open = actionRow();
    // Pointer comparison is enough, as both come from the same table. Going from kInvolute to
    // kEvolute within an action erases the involute first; staying on one row leaves the erasing
    // to its step.
    if (open && open != row) open->erase();
    if (row) row->step();
    setActionRow(row);
}

// Follows the checked construction, not the recorded action row, and leaves the action state as it
// was.
void erasePlaneConstruction() {
    if (const ConstructionRow* row = findRow(AppState.construction, false)) row->erase();
}

void eraseSpaceConstruction() {
    if (const ConstructionRow* row = findRow(AppState.construction, true)) row->erase();
}

void eraseConstruction() {
    const ConstructionRow* row = actionRow();
    // Keeping needs a row that has stepped and a drawn curve. The early return leaves the action
    // row set.
    if (row && AppState.viewOptions.keepConstruction && AppState.curveDrawn) {
        AppState.constructionKept = true;
        AppState.keptView = currentView();
        return;
    }
    // With no step recorded, the checked construction's row is erased instead.
    if (!row) row = constructionRow(AppState.construction, AppState.shownKind);
    if (row) row->erase();
    setActionRow(nullptr);
}

void checkKeptConstruction() {
    if (!AppState.constructionKept) return;
    if (AppState.viewOptions.keepConstruction && AppState.curveDrawn &&
        sameView(AppState.keptView, currentView()))
        return;
    releaseKeptConstruction();
}

void drawKeptConstruction() {
    if (!AppState.constructionKept) return;
    if (const ConstructionRow* row = actionRow()) row->redraw();
}

void releaseKeptConstruction() {
    if (!AppState.constructionKept) return;
    AppState.constructionKept = false;
    // Must come before the lines below: the test reads movingMarksShown and the action row, which
    // they clear.
    if (keptDihedronOnDial()) xorDialHands();
    AppState.movingMarksShown = false;
    AppState.centreMarkShown = false;
    AppState.freshStart = true;
    clearReadouts();
    setActionRow(nullptr);
}

void redrawKeptDial() {
    if (AppState.constructionKept && keptDihedronOnDial()) xorDialHands();
}
