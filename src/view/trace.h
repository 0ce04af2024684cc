// The trace that a construction leaves along the curve while the scrollbar moves (the
// evolute's centres, the involute, the centres of the osculating spheres), shared by the plane
// and the space constructions.
#pragma once

#include "state/state.h"

// Walks the trace from sample j to sample `to` in steps of `dir` (1 or -1): for each pair of
// consecutive samples, `join(p, q)` draws the segment between their points when both exist and
// `joins(tag1, tag2)` allows it.
template <typename Point, typename PointAt, typename Joins, typename Join>
void walkTrace(int j, int to, int dir, PointAt& pointAt, Joins& joins, Join& join) {
    Point p1{}, p2{};
    bool s1 = false, s2 = false;
    bool ok1 = pointAt(j, p1, s1);
    while (j != to) {
        j += dir;
        const bool ok2 = pointAt(j, p2, s2);
        if (ok1 && ok2 && joins(s1, s2)) join(p1, p2);
        ok1 = ok2;
        p1 = p2;
        s1 = s2;
    }
}

// Grows the trace from the samples it has reached in this scroll action
// (AppState.traceLow..AppState.traceHigh) to sample i, and widens that range to i. For each
// pair of consecutive samples newly passed, `pointAt(j, point, tag)` gives the trace's point of
// sample j (false where it has none) and a tag, and `join(p, q)` draws the segment between the
// points of the pair when both exist and `joins(tag1, tag2)` allows it. The pen and the raster
// mode are the caller's.
template <typename Point, typename PointAt, typename Joins, typename Join>
void extendTrace(int i, PointAt pointAt, Joins joins, Join join) {
    if (i > AppState.traceHigh) {
        walkTrace<Point>(AppState.traceHigh, i, 1, pointAt, joins, join);
        AppState.traceHigh = i;
    }
    if (i < AppState.traceLow) {
        walkTrace<Point>(AppState.traceLow, i, -1, pointAt, joins, join);
        AppState.traceLow = i;
    }
}

// Draws the trace of the last scroll action again, pair by pair as extendTrace drew it: the
// pairs above AppState.traceStart walked upward to AppState.traceHigh, those below walked
// downward to AppState.traceLow, so every segment has the pixels it had. The pen and the
// raster mode are the caller's.
template <typename Point, typename PointAt, typename Joins, typename Join>
void redrawTrace(PointAt pointAt, Joins joins, Join join) {
    const int start = AppState.traceStart;
    if (AppState.traceHigh > start)
        walkTrace<Point>(start, AppState.traceHigh, 1, pointAt, joins, join);
    if (AppState.traceLow < start)
        walkTrace<Point>(start, AppState.traceLow, -1, pointAt, joins, join);
}
