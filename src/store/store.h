// The fixed store of plane and space samples: at most 3001 samples per sequence, five blocks of
// 602 records each, sample i in block i div 601 at slot i mod 601. The records are also the
// records of the companion data file, byte for byte. No Qt here.
#pragma once

#include "state/basics.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct PlaneSample {
    float t;     // parameter (arc length for Cur(t), Cur(x,y)); pen flag for implicit curves
    float s;     // arc length from the start
    float k;     // signed curvature
    float theta; // accumulated tangent angle, radians
    float x, y;
    float tx, ty; // unit tangent
};
struct SpaceSample {
    float t; // parameter (arc length for Cur(t), Tor(t)); pen flag for implicit curves
    float kappa;
    float tau;
    float speed;
    float x, y, z;
    float tx, ty, tz; // unit tangent
    float nx, ny, nz; // unit principal normal; the binormal is T x N
};
#pragma pack(pop)
static_assert(sizeof(PlaneSample) == 32);
static_assert(sizeof(SpaceSample) == 52);

constexpr int kBlockCount = 5;
constexpr int kBlockRecords = 602; // slot 601 of every block is allocated and never addressed
constexpr int kBlockSlots = 601;
constexpr int kMaxSampleIndex = 3000; // every producer keeps the last index at most here

struct SampleStoreRecord {
    PlaneSample* planeBlocks[kBlockCount] = {};
    SpaceSample* spaceBlocks[kBlockCount] = {};
    std::int32_t planeCount = 0; // index of the last plane sample: planeCount + 1 records
    std::int32_t spaceCount = 0;
};

extern SampleStoreRecord SampleStore;

// Allocates the ten zero-filled blocks; on failure shows error 30 and ends the program with
// exit code 0. Returns true when the store was already allocated or now is.
bool allocateSampleStore();
// Frees the five plane blocks, then the five space blocks.
void releaseSampleStore();

// The record of index i, 0 <= i <= 3004, read and written in place; no bounds check.
inline PlaneSample& planeSampleAt(int i) {
    const auto u = static_cast<std::uint16_t>(i);
    return SampleStore.planeBlocks[u / kBlockSlots][u % kBlockSlots];
}
inline SpaceSample& spaceSampleAt(int i) {
    const auto u = static_cast<std::uint16_t>(i);
    return SampleStore.spaceBlocks[u / kBlockSlots][u % kBlockSlots];
}

// The position, the unit tangent and the unit principal normal of a space sample.
inline Vec3f positionOf(const SpaceSample& s) {
    return {s.x, s.y, s.z};
}
inline Vec3f tangentOf(const SpaceSample& s) {
    return {s.tx, s.ty, s.tz};
}
inline Vec3f normalOf(const SpaceSample& s) {
    return {s.nx, s.ny, s.nz};
}

// Sets the plane bounds to their start values (minima 1.0e30, maxima -1.0e-30), from which the
// finishing pass grows the box of a curve; likewise the space bounds.
void resetPlaneBounds();
void resetSpaceBounds();

// Rewinds the plane count to 0 and resets the plane bounds. The records are not cleared.
void resetPlaneStore();
// Likewise for the space sequence and the space bounds.
void resetSpaceStore();
