// The graphs of the curvature (and the torsion) of the curve shown against its arc length, as
// the window "Curvatura y torsión" shows them: read from the store, laid out on a surface of
// any size and drawn through the Surface, so the same drawing goes to the screen, to a test's
// pixels and, through a vector sink, to SVG and PDF.
#pragma once

#include "state/state.h"

#include <QRectF>
#include <QString>
#include <vector>

namespace platform {
class Surface;
}

// The samples of the curve shown as graphs: arc length and values per sample.
struct FrenetGraphData {
    // The curve shown has Frenet data: a curve is drawn and it is not implicit.
    bool available = false;
    bool space = false;
    int count = 0; // samples 0..count-1
    // Arc length of each sample from the first: the store's s for a plane curve; for a space
    // curve t for one from Cur(t), Tor(t), else the speed times the step of t added up (as the
    // plane sampler adds up its arc length).
    std::vector<Extended> s;
    // value[0]: the curvature (signed as the store holds it); value[1]: the torsion (space).
    std::vector<Extended> value[2];
    // The samples of the largest and the smallest finite value of each graph, -1 when it has
    // none. Values within 1e-5 of the graph's size of the extreme count as equal to it, and of
    // several equal ones the first (the peak of the first run of them) is taken.
    int highest[2] = {-1, -1}, lowest[2] = {-1, -1};
    int graphs() const { return space ? 2 : 1; }
};

// Reads the curve shown (AppState.shownKind, AppState.curveDrawn) from the store.
FrenetGraphData readFrenetGraphs();

// Where the graphs lie on a surface of width x height logical pixels, and their ranges.
struct GraphLayout {
    int graphs = 0;
    QRectF plot[2]; // the plotting boxes, logical pixels
    Extended sLo = 0, sHi = 1;
    Extended lo[2] = {0, 0}, hi[2] = {1, 1}; // the vertical ranges, margins included
};

// The layout of `data` on width x height: one box for a plane curve, two above one another on
// a shared s axis for a space curve. Each vertical range is fitted to the finite values with a
// margin of 8 % on each side; a constant value c (spread below 0.5 % of its size, as far as
// the samples' own accuracy goes) gets the range c - h .. c + h, h = max(|c| / 2, 0.5), so its
// line lies level in the middle.
GraphLayout layoutGraphs(const FrenetGraphData& data, int width, int height);

// The screen x of arc length s, and the arc length at screen x (outside the boxes as well).
Extended graphX(const GraphLayout& layout, Extended s);
Extended graphArcAt(const GraphLayout& layout, Extended x);
// The screen y of value v in graph g.
Extended graphY(const GraphLayout& layout, int g, Extended v);
// The graph whose box, widened by 6 pixels, holds (x, y), or -1.
int graphAt(const GraphLayout& layout, Extended x, Extended y);

// The sample whose arc length lies nearest to s (the first of equals), or -1 when none is
// finite.
int nearestSampleByArc(const FrenetGraphData& data, Extended s);

// The text of an extreme's value: two decimals from 0.1 in size up (and for 0), three
// significant digits below; a true minus sign.
QString extremeText(Extended v);

// Draws the graphs in copy mode: white field, for each graph its box, the numbered ticks (the
// rule of the plane view's numbers, view/axislabels.h), the zero line, the name ("κ(s)" or
// "τ(s)"), a polyline through every sample with gaps at values or arc lengths that
// are not finite, and the marked extremes with their values. Without Frenet data the surface
// is left white. The surface's pen and mode are left as copy, black.
void drawGraphs(platform::Surface& surface, const FrenetGraphData& data, const GraphLayout& layout);

// The colours of the graphs: the curvature's, the torsion's and the point's marker line.
constexpr std::uint32_t kCurvatureColour = 0xb00000u; // blue (red + green*256 + blue*65536)
constexpr std::uint32_t kTorsionColour = 0x0000c0u;   // red
constexpr std::uint32_t kMarkerColour = 0x0080e0u;    // orange
