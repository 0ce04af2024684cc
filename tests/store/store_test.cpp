// The sample store: index mapping, zero-filled allocation, resets that only rewind, and the
// independence of the plane and space sequences.
#include "common/fixture.h"
#include "store/store.h"

#include <cstring>
#include <vector>

namespace {

using StoreTest = TrazolaTest;

// Raw bytes of the records 0..last of each sequence.
std::vector<unsigned char> planeBytes(int last) {
    std::vector<unsigned char> out;
    for (int i = 0; i <= last; ++i) {
        const auto* p = reinterpret_cast<const unsigned char*>(&planeSampleAt(i));
        out.insert(out.end(), p, p + sizeof(PlaneSample));
    }
    return out;
}
std::vector<unsigned char> spaceBytes(int last) {
    std::vector<unsigned char> out;
    for (int i = 0; i <= last; ++i) {
        const auto* p = reinterpret_cast<const unsigned char*>(&spaceSampleAt(i));
        out.insert(out.end(), p, p + sizeof(SpaceSample));
    }
    return out;
}

// Fills records 0..last of both sequences with values that depend on the index.
void fillBoth(int last) {
    for (int i = 0; i <= last; ++i) {
        const float v = static_cast<float>(i) + 0.25f;
        planeSampleAt(i) = {v, v + 1, v + 2, v + 3, v + 4, v + 5, v + 6, v + 7};
        SpaceSample& s = spaceSampleAt(i);
        s = {};
        s.t = -v;
        s.x = v;
        s.nz = 2 * v;
    }
}

TEST_F(StoreTest, IndexMapsToBlockAndSlotBy601) {
    struct Case {
        int index, block, slot;
    };
    const Case cases[] = {{0, 0, 0},      {600, 0, 600},  {601, 1, 0},   {1202, 2, 0},
                          {2403, 3, 600}, {3000, 4, 596}, {3004, 4, 600}};
    for (const Case& c : cases) {
        EXPECT_EQ(&planeSampleAt(c.index), &SampleStore.planeBlocks[c.block][c.slot]) << c.index;
        EXPECT_EQ(&spaceSampleAt(c.index), &SampleStore.spaceBlocks[c.block][c.slot]) << c.index;
    }
}

TEST_F(StoreTest, FreshAllocationReadsAsZeros) {
    // Dirty every byte of every block (the never-addressed slot 601 included), then release
    // and allocate again: the new blocks must be zero-filled whatever the memory held.
    for (auto* b : SampleStore.planeBlocks)
        std::memset(static_cast<void*>(b), 0xA5, kBlockRecords * sizeof(PlaneSample));
    for (auto* b : SampleStore.spaceBlocks)
        std::memset(static_cast<void*>(b), 0xA5, kBlockRecords * sizeof(SpaceSample));
    releaseSampleStore();
    for (int b = 0; b < kBlockCount; ++b) {
        EXPECT_EQ(SampleStore.planeBlocks[b], nullptr);
        EXPECT_EQ(SampleStore.spaceBlocks[b], nullptr);
    }
    ASSERT_TRUE(allocateSampleStore());
    for (int b = 0; b < kBlockCount; ++b) {
        const auto* p = reinterpret_cast<const unsigned char*>(SampleStore.planeBlocks[b]);
        const auto* s = reinterpret_cast<const unsigned char*>(SampleStore.spaceBlocks[b]);
        ASSERT_NE(p, nullptr);
        ASSERT_NE(s, nullptr);
        for (std::size_t i = 0; i < kBlockRecords * sizeof(PlaneSample); ++i)
            ASSERT_EQ(p[i], 0) << "plane block " << b << " byte " << i;
        for (std::size_t i = 0; i < kBlockRecords * sizeof(SpaceSample); ++i)
            ASSERT_EQ(s[i], 0) << "space block " << b << " byte " << i;
    }
}

TEST_F(StoreTest, PlaneResetRewindsCountAndBoundsOnly) {
    fillBoth(kMaxSampleIndex);
    const auto plane = planeBytes(kMaxSampleIndex);
    const auto space = spaceBytes(kMaxSampleIndex);
    SampleStore.planeCount = 1234;
    SampleStore.spaceCount = 77;
    AppState.planeBounds = {-3, -4, 5, 6};
    AppState.spaceBounds = {-1, -2, -3, 1, 2, 3};

    resetPlaneStore();

    EXPECT_EQ(SampleStore.planeCount, 0);
    // The maxima start at the tiny negative value, not at -1e30.
    EXPECT_EQ(AppState.planeBounds.xMin, 1.0e30f);
    EXPECT_EQ(AppState.planeBounds.yMin, 1.0e30f);
    EXPECT_EQ(AppState.planeBounds.xMax, -1.0e-30f);
    EXPECT_EQ(AppState.planeBounds.yMax, -1.0e-30f);
    EXPECT_EQ(planeBytes(kMaxSampleIndex), plane);
    // The space sequence is left as it was.
    EXPECT_EQ(SampleStore.spaceCount, 77);
    EXPECT_EQ(AppState.spaceBounds.zMin, -3.0f);
    EXPECT_EQ(AppState.spaceBounds.zMax, 3.0f);
    EXPECT_EQ(spaceBytes(kMaxSampleIndex), space);
}

TEST_F(StoreTest, SpaceResetRewindsCountAndBoundsOnly) {
    fillBoth(kMaxSampleIndex);
    const auto plane = planeBytes(kMaxSampleIndex);
    const auto space = spaceBytes(kMaxSampleIndex);
    SampleStore.planeCount = 42;
    SampleStore.spaceCount = 3000;
    AppState.planeBounds = {-3, -4, 5, 6};
    AppState.spaceBounds = {-1, -2, -3, 1, 2, 3};

    resetSpaceStore();

    EXPECT_EQ(SampleStore.spaceCount, 0);
    const SpaceBounds& b = AppState.spaceBounds;
    EXPECT_EQ(b.xMin, 1.0e30f);
    EXPECT_EQ(b.yMin, 1.0e30f);
    EXPECT_EQ(b.zMin, 1.0e30f);
    EXPECT_EQ(b.xMax, -1.0e-30f);
    EXPECT_EQ(b.yMax, -1.0e-30f);
    EXPECT_EQ(b.zMax, -1.0e-30f);
    EXPECT_EQ(spaceBytes(kMaxSampleIndex), space);
    EXPECT_EQ(SampleStore.planeCount, 42);
    EXPECT_EQ(AppState.planeBounds.xMin, -3.0f);
    EXPECT_EQ(AppState.planeBounds.yMax, 6.0f);
    EXPECT_EQ(planeBytes(kMaxSampleIndex), plane);
}

TEST_F(StoreTest, SequencesDoNotOverlap) {
    // Writing every addressable plane record leaves every space record alone and back.
    for (int i = 0; i <= 3004; ++i)
        planeSampleAt(i) = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(spaceBytes(3004), std::vector<unsigned char>(3005 * sizeof(SpaceSample), 0));
    for (int i = 0; i <= 3004; ++i) {
        SpaceSample& s = spaceSampleAt(i);
        s = {};
        s.speed = 9;
    }
    for (int i = 0; i <= 3004; ++i)
        ASSERT_EQ(planeSampleAt(i).ty, 8.0f) << i;
}

} // namespace
