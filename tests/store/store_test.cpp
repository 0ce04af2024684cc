// The sample store: a record for every index, zero-filled allocation, resets that only rewind, and
// the independence of the plane and space sequences.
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

// Every index up to the last slot of the last block addresses a record of its own, inside one
// of the allocated blocks: a value written at each index reads back at that index alone.
TEST_F(StoreTest, EveryIndexHasARecordOfItsOwnInsideTheBlocks) {
    const int last = kBlockCount * kBlockSlots - 1;
    ASSERT_GE(last, kMaxSampleIndex);
    for (int i = 0; i <= last; ++i) {
        planeSampleAt(i).t = static_cast<float>(i);
        spaceSampleAt(i).t = static_cast<float>(-i);
    }
    auto insideABlock = [](const auto* record, auto* const(&blocks)[kBlockCount]) {
        for (const auto* b : blocks)
            if (record >= b && record < b + kBlockRecords) return true;
        return false;
    };
    for (int i = 0; i <= last; ++i) {
        ASSERT_EQ(planeSampleAt(i).t, static_cast<float>(i)) << i;
        ASSERT_EQ(spaceSampleAt(i).t, static_cast<float>(-i)) << i;
        ASSERT_TRUE(insideABlock(&planeSampleAt(i), SampleStore.planeBlocks)) << i;
        ASSERT_TRUE(insideABlock(&spaceSampleAt(i), SampleStore.spaceBlocks)) << i;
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

// A reset of one sequence rewinds its count and its bounds (the minima to 1e30, the maxima to
// the tiny negative -1e-30, not to -1e30) and nothing else: its records keep their bytes, and
// the other sequence, its count and its bounds are left as they were.
TEST_F(StoreTest, ResetRewindsCountAndBoundsOnly) {
    const PlaneBounds planeReset{1.0e30f, 1.0e30f, -1.0e-30f, -1.0e-30f};
    const SpaceBounds spaceReset{1.0e30f, 1.0e30f, 1.0e30f, -1.0e-30f, -1.0e-30f, -1.0e-30f};
    const PlaneBounds planeSet{-3, -4, 5, 6};
    const SpaceBounds spaceSet{-1, -2, -3, 1, 2, 3};
    auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (bool plane : {true, false}) {
        SCOPED_TRACE(plane ? "plane" : "space");
        fillBoth(kMaxSampleIndex);
        const auto planeRecords = planeBytes(kMaxSampleIndex);
        const auto spaceRecords = spaceBytes(kMaxSampleIndex);
        SampleStore.planeCount = 1234;
        SampleStore.spaceCount = 3000;
        AppState.planeBounds = planeSet;
        AppState.spaceBounds = spaceSet;

        plane ? resetPlaneStore() : resetSpaceStore();

        EXPECT_EQ(SampleStore.planeCount, plane ? 0 : 1234);
        EXPECT_EQ(SampleStore.spaceCount, plane ? 3000 : 0);
        EXPECT_TRUE(same(AppState.planeBounds, plane ? planeReset : planeSet));
        EXPECT_TRUE(same(AppState.spaceBounds, plane ? spaceSet : spaceReset));
        EXPECT_EQ(planeBytes(kMaxSampleIndex), planeRecords);
        EXPECT_EQ(spaceBytes(kMaxSampleIndex), spaceRecords);
    }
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
