#include "common/fixture.h"

#include "plane_samples.h"
#include "platform/dialog.h"
#include "view/readouts.h"

#include <limits>
#include <memory>

using namespace planetest;

namespace {

namespace Main = ControlId::Main;

class ReadoutTest : public TrazolaTest {
  protected:
    void SetUp() override {
        TrazolaTest::SetUp();
        makeSurfaces();
    }
};

TEST_F(ReadoutTest, ReadoutTextsHaveTwoDecimals) {
    const Extended inf = std::numeric_limits<Extended>::infinity();
    const struct {
        Extended v;
        const char* text;
    } cases[] = {{0.5L, "0.50"},
                 {-2, "-2.00"},
                 {12, "12.00"},
                 {-1.25L, "-1.25"},
                 {999999.99L, "999999.99"},
                 {1e6L, "1.00e+06"},
                 {-1.234e30L, "-1.23e+30"},
                 {inf, "Inf"},
                 {-inf, "-Inf"},
                 {std::numeric_limits<Extended>::quiet_NaN(), "NaN"}};
    for (const auto& c : cases)
        EXPECT_EQ(readoutText(c.v), c.text);
}

TEST_F(ReadoutTest, ReadoutsShowTurnsParameterAndCurvature) {
    fillCircle(3000, 0.5L);
    writePlaneReadouts(1500); // no dialog: nothing written, nothing breaks
    EXPECT_EQ(AppState.penColour, 0u);
    openMainTemplate();
    writePlaneReadouts(1500);
    EXPECT_EQ(readout(Main::kHValue), "0.50");
    EXPECT_EQ(readout(Main::kTValue), "3.14");
    EXPECT_EQ(readout(Main::kCurValue), "2.00");
    writePlaneReadouts(3000);
    EXPECT_EQ(readout(Main::kHValue), "1.00"); // a full turn of the tangent
    EXPECT_EQ(readout(Main::kTValue), "6.28");
    mainTemplate->setControlText(Main::kTorValue, "0.00");
    clearReadouts();
    for (int id : {Main::kHValue, Main::kTValue, Main::kCurValue, Main::kTorValue})
        EXPECT_EQ(readout(id), "") << id;
}

} // namespace
