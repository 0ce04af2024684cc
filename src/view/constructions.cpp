/*
 * Routes scrollbar steps and erases to the drawing functions of the construction in use. A step
 * finds its row by construction and by plane or space, runs it and remembers it in AppState.
 * eraseConstruction consults that memory first, so it removes what was drawn even if the selection
 * has changed since, and then clears it.
 */
#include "view/constructions.h"

#include "view/planeconstructions.h"
#include "view/spaceconstructions.h"

const std::array<ConstructionRow, 5> kConstructions = {{
    {kFrenetFrame,
     false,
     drawDihedron,
     eraseDihedron,
     {kPlaneParametric, kPlaneCurvature, kPlaneField}},
    {kFrenetFrame, true, drawTrihedron, eraseTrihedron, {kSpaceParametric, kSpaceCurvatureTorsion}},
    {kInvolute,
     false,
     drawInvoluteAtScrollPos,
     eraseInvolute,
     {kPlaneParametric, kPlaneCurvature, kPlaneField}},
    {kEvolute,
     false,
     drawEvoluteStep,
     eraseEvolute,
     {kPlaneParametric, kPlaneCurvature, kPlaneField}},
    {kSphereCentres,
     true,
     drawSphereCentresStep,
     eraseSphereCentres,
     {kSpaceParametric, kSpaceCurvatureTorsion}},
}};

namespace {

const ConstructionRow* findRow(ConstructionKind c, bool space) {
    for (const ConstructionRow& row : kConstructions)
        if (row.id == c && row.space == space) return &row;
    return nullptr;
}

} // namespace

// Goes by the plane or space range alone, so a row can come back for a kind that its kinds list
// leaves out; constructionEnabled tests that list.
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

void setActionRow(const ConstructionRow* row) {
    // A null row stores 0, which actionRow reads as no step run.
    AppState.actionConstruction = row ? row->id : ConstructionKind{0};
    AppState.actionSpace = row && row->space;
}

} // namespace

// Should the checked kind or construction change within an action, the marks of the old
// construction are removed before the new one draws: whatever an action draws, its end removes.
void stepConstruction() {
    const ConstructionRow* row = constructionRow(AppState.construction, AppState.shownKind);
    const ConstructionRow* open = actionRow();
    // Both pointers lead into kConstructions, so comparing addresses tells rows apart: passing
    // from the plane to the space Frenet frame runs eraseDihedron, then drawTrihedron.
    if (open && open != row) open->erase();
    if (row) row->step();
    setActionRow(row);
}

// Goes by the construction now selected and, unlike eraseConstruction, leaves the remembered row
// as it is.
void erasePlaneConstruction() {
    if (const ConstructionRow* row = findRow(AppState.construction, false)) row->erase();
}

void eraseSpaceConstruction() {
    if (const ConstructionRow* row = findRow(AppState.construction, true)) row->erase();
}

void eraseConstruction() {
    const ConstructionRow* row = actionRow();
    if (!row) row = constructionRow(AppState.construction, AppState.shownKind);
    if (row) row->erase();
    setActionRow(nullptr);
}
