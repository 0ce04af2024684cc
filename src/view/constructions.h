// The table of constructions: every construction that follows the parameter scrollbar is one
// row, read by the scroll handling (one step at the new position), by the end of a scroll
// action (the erase) and by the construction rules of the main dialog (which buttons are
// enabled for the kind shown). A construction of plane and of space curves (the Frenet
// frame) has a row for each.
//
// Adding a construction: its radio button in the main dialog's template and ControlId::Main,
// its ConstructionKind, its two functions in its own file, and one row in constructions.cpp.
#pragma once

#include "state/state.h"

#include <array>

struct ConstructionRow {
    ConstructionKind id;
    bool space;       // drawn over space curves (the kind shown 112..115), else over plane curves
    void (*step)();   // one scrollbar step at AppState.scrollPos: erase the last marks, draw anew
    void (*erase)();  // the end of a scroll action: marks and readouts gone, copy mode, fresh start
    void (*redraw)(); // the construction kept: its trace and marks again over the view just drawn
    std::array<CurveKind, 3> kinds; // the kinds whose curves it serves (0: no kind)

    bool serves(CurveKind k) const {
        for (CurveKind s : kinds)
            if (s != 0 && s == k) return true;
        return false;
    }
};

// The rows, in the order of the construction buttons.
extern const std::array<ConstructionRow, 5> kConstructions;

// The row of construction c over the curves of kind k (plane for 105..109, space for 112..115),
// or null: none for that construction there, or k of neither range.
const ConstructionRow* constructionRow(ConstructionKind c, CurveKind k);

// Whether the button of construction c is enabled for kind k: some row of c serves k.
bool constructionEnabled(ConstructionKind c, CurveKind k);

// One scrollbar step of AppState.construction over the curve shown (AppState.shownKind: the
// kind checked in the main dialog may differ until its entry dialog succeeds); nothing
// when there is no row for them. The row is remembered for the end of the action; should it
// differ from the row of the earlier steps, that row's erase runs first.
void stepConstruction();

// The end of a scroll action over plane curves, for AppState.construction: its erase, or
// nothing when it is no plane construction.
void erasePlaneConstruction();
// The same over space curves.
void eraseSpaceConstruction();
// The end of a scroll action: the erase of the row the action's steps ran, or without a step
// the row of AppState.construction for AppState.shownKind. With
// AppState.viewOptions.keepConstruction on, a construction that a step drew stays instead,
// marks, trace and readouts: it is kept (AppState.constructionKept) on the picture it was
// drawn on.
void eraseConstruction();

// The construction kept on the picture. The next scroll action's first step erases it
// (stepConstruction), so that the picture is exactly what it was before the new marks.
// The views call checkKeptConstruction before they draw: it lets the construction go when the
// option is off or the picture is another (a new curve or load, another kind shown, a zoom,
// pan or turn, "Vista inicial", glasses or none); then drawKeptConstruction after their own
// drawing, which draws the kept construction again (also on a vector sink, for the exports).
void checkKeptConstruction();
void drawKeptConstruction();
// Lets the kept construction go without drawing: its readouts are emptied, the dihedron's
// hands taken off the dial, and the next step starts afresh; the caller draws the view anew.
void releaseKeptConstruction();
// The dial's part of a kept construction (the dihedron's hands) drawn again, after the dial's
// face was painted over them.
void redrawKeptDial();
