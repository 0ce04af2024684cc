// The sample store as a fresh start of the program holds it: every block allocated and zero,
// both counts 0. The program itself never clears the store; the tests and the fuzz targets
// start each case from it.
#pragma once

#include "store/store.h"

#include <cstring>

inline void clearSampleStore() {
    allocateSampleStore();
    for (auto* b : SampleStore.planeBlocks)
        std::memset(static_cast<void*>(b), 0, kBlockRecords * sizeof(PlaneSample));
    for (auto* b : SampleStore.spaceBlocks)
        std::memset(static_cast<void*>(b), 0, kBlockRecords * sizeof(SpaceSample));
    SampleStore.planeCount = 0;
    SampleStore.spaceCount = 0;
}
