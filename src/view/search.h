// The binary search shared by the plane and the space constructions.
#pragma once

#include "state/state.h"

// Searches samples 0..n, whose parameters tAt(i) increase, for v: lo = 0, hi = n, mid halfway;
// stops when mid meets lo or hi; v below t(mid) moves hi, above moves lo, equal sets both.
// The callers handle the two ends themselves.
template <typename ParameterAt> int searchParameter(int n, Extended v, ParameterAt tAt) {
    int lo = 0, hi = n, mid = (lo + hi) / 2;
    for (;;) {
        if (mid == lo || mid == hi) return mid;
        const Extended t = tAt(mid);
        if (v < t)
            hi = mid;
        else if (v > t)
            lo = mid;
        else
            lo = hi = mid;
        mid = (lo + hi) / 2;
    }
}
