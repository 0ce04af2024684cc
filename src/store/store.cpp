#include "store/store.h"

#include "state/errors.h"
#include "state/state.h"

#include <cstdlib>
#include <cstring>

SampleStoreRecord SampleStore;

namespace {
// Where a failed allocation goes: shows error 30 and ends the program.
[[noreturn]] void outOfMemory() {
    showError(kOutOfMemory);
    std::exit(0);
}
} // namespace

bool allocateSampleStore() {
    for (auto& b : SampleStore.planeBlocks) {
        if (b) continue;
        b = static_cast<PlaneSample*>(std::calloc(kBlockRecords, sizeof(PlaneSample)));
        if (!b) outOfMemory();
    }
    for (auto& b : SampleStore.spaceBlocks) {
        if (b) continue;
        b = static_cast<SpaceSample*>(std::calloc(kBlockRecords, sizeof(SpaceSample)));
        if (!b) outOfMemory();
    }
    return true;
}

void releaseSampleStore() {
    for (auto& b : SampleStore.planeBlocks) {
        std::free(b);
        b = nullptr;
    }
    for (auto& b : SampleStore.spaceBlocks) {
        std::free(b);
        b = nullptr;
    }
}

void clearSampleStore() {
    allocateSampleStore();
    for (auto* b : SampleStore.planeBlocks)
        std::memset(static_cast<void*>(b), 0, kBlockRecords * sizeof(PlaneSample));
    for (auto* b : SampleStore.spaceBlocks)
        std::memset(static_cast<void*>(b), 0, kBlockRecords * sizeof(SpaceSample));
    SampleStore.planeCount = 0;
    SampleStore.spaceCount = 0;
}

void resetPlaneBounds() {
    AppState.planeBounds = {1.0e30f, 1.0e30f, -1.0e-30f, -1.0e-30f};
}

void resetSpaceBounds() {
    AppState.spaceBounds = {1.0e30f, 1.0e30f, 1.0e30f, -1.0e-30f, -1.0e-30f, -1.0e-30f};
}

void resetPlaneStore() {
    SampleStore.planeCount = 0;
    resetPlaneBounds();
}

void resetSpaceStore() {
    SampleStore.spaceCount = 0;
    resetSpaceBounds();
}
