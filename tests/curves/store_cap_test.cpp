// The generators that integrate or sample a curve stop at index 3000 when the curve goes on:
// the store holds samples 0..3000 and no record past them is written.
#include "sampler_fixture.h"

#include "curves/curvature.h"
#include "curves/parametric.h"
#include "store/store.h"

#include <cstring>
#include <functional>
#include <vector>

namespace {

using StoreCapTest = SamplerTest;

TEST_F(StoreCapTest, NoRecordPast3000IsWritten) {
    const struct {
        const char* what;
        bool plane;
        std::function<void()> generate;
    } cases[] = {
        // The unit circle keeps each step at 0.05 (0.07 in space), far before t1.
        {"parametric plane", true,
         [] { sampleParametricPlane(compiled("cos(t)"), compiled("sin(t)"), 0, 10000); }},
        {"parametric space", false,
         [] {
             sampleParametricSpace(compiled("cos(t)"), compiled("sin(t)"), compiled("0"), 0, 10000);
         }},
        // A long circle (one or two samples per step) and a long segment (whose doubling steps
        // end with thousands of samples in one step).
        {"plane from curvature 1", true, [] { integratePlaneCurvature(compiled("1"), 1e5L); }},
        {"plane from curvature 0", true, [] { integratePlaneCurvature(compiled("0"), 1e5L); }},
        {"space from curvature and torsion", false,
         [] { integrateCurvatureTorsion(compiled("1"), compiled("0.1"), 1e5L); }},
    };
    const int lastAddressable = kBlockCount * kBlockSlots - 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every record past 3000 that an index reaches holds a pattern the generator must keep.
        auto pastTheCap = [&] {
            std::vector<unsigned char> bytes;
            for (int i = kMaxSampleIndex + 1; i <= lastAddressable; ++i) {
                const auto* p = c.plane ? reinterpret_cast<const unsigned char*>(&planeSampleAt(i))
                                        : reinterpret_cast<const unsigned char*>(&spaceSampleAt(i));
                bytes.insert(bytes.end(), p,
                             p + (c.plane ? sizeof(PlaneSample) : sizeof(SpaceSample)));
            }
            return bytes;
        };
        for (int i = kMaxSampleIndex + 1; i <= lastAddressable; ++i) {
            std::memset(static_cast<void*>(&planeSampleAt(i)), 0x5a, sizeof(PlaneSample));
            std::memset(static_cast<void*>(&spaceSampleAt(i)), 0x5a, sizeof(SpaceSample));
        }
        const std::vector<unsigned char> before = pastTheCap();
        c.generate();
        EXPECT_EQ(c.plane ? SampleStore.planeCount : SampleStore.spaceCount, kMaxSampleIndex);
        EXPECT_TRUE(pastTheCap() == before);
    }
}

} // namespace
