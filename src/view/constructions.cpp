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

void stepConstruction() {
    if (const ConstructionRow* row = constructionRow(AppState.construction, AppState.selectedKind))
        row->step();
}

void erasePlaneConstruction() {
    if (const ConstructionRow* row = findRow(AppState.construction, false)) row->erase();
}

void eraseSpaceConstruction() {
    if (const ConstructionRow* row = findRow(AppState.construction, true)) row->erase();
}

void eraseConstruction() {
    if (const ConstructionRow* row = constructionRow(AppState.construction, AppState.selectedKind))
        row->erase();
}
