/*
 * Holds the one sample store: its blocks must be allocated before a record is accessed, since the
 * accessors follow the block pointers unchecked, and a reset rewinds count and box but keeps the
 * blocks.
 */
#include "store/store.h"

#include "state/errors.h"
#include "state/state.h"

SampleStoreRecord SampleStore;

bool allocateSampleStore() {
    for (auto& b : SampleStore.planeBlocks) {
        if (b) continue;
        b = static_cast<PlaneSample*>(allocateZeroed(kBlockRecords, sizeof(PlaneSample)));
    }
    for (auto& b : SampleStore.spaceBlocks) {
        if (b) continue;
        b = static_cast<SpaceSample*>(allocateZeroed(kBlockRecords, sizeof(SpaceSample)));
    }
    return true;
}

void releaseSampleStore() {
    for (auto& b : SampleStore.planeBlocks) {
        releaseZeroed(b);
        // Null lets a later allocation fill this slot instead of skipping it.
        b = nullptr;
    }
    for (auto& b : SampleStore.spaceBlocks) {
        releaseZeroed(b);
        b = nullptr;
    }
}

void resetPlaneBounds() {
    AppState.planeBounds = {1.0e30f, 1.0e30f, -1.0e-30f, -1.0e-30f};
}

void resetSpaceBounds() {
    AppState.spaceBounds = {1.0e30f, 1.0e30f, 1.0e30f, -1.0e-30f, -1.0e-30f, -1.0e-30f};
}

void resetPlaneStore() {
    // An index, not a length: record 0 still belongs to the sequence.
    SampleStore.planeCount = 0;
    resetPlaneBounds();
}

void resetSpaceStore() {
    SampleStore.spaceCount = 0;
    resetSpaceBounds();
}
