#include "common/fixture.h"

#include "plane_samples.h"
#include "platform/dialog.h"
#include "view/readouts.h"

#include <limits>
#include <memory>
#include <numbers>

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
                 {1e6L, "1000000.00"}, // fixed point whatever the size
                 {-0x1p100L, "-1267650600228229401496703205376.00"},
                 {std::numeric_limits<float>::max(), "340282346638528859811704183484516925440.00"},
                 {-0.004L, "-0.00"},
                 {inf, "Inf"},
                 {-inf, "-Inf"},
                 {std::numeric_limits<Extended>::quiet_NaN(), "NaN"}};
    for (const auto& c : cases)
        EXPECT_EQ(readoutText(c.v), c.text);
    // The widest extended reals are written out in full as well.
    const std::string huge = readoutText(-std::numeric_limits<Extended>::max());
    EXPECT_EQ(huge.size(), 1u + 4933 + 3); // sign, 4933 digits, the point and two decimals
    EXPECT_EQ(huge.substr(0, 6), "-11897");
    EXPECT_EQ(huge.substr(huge.size() - 3), ".00");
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

// "h =" counts the turns of the tangent in units of 2 * AppState.halfTurn, the program's value
// of a full turn (a little less than 2 pi): a tangent that has turned exactly 50 times reads
// 50.01, and one that turned 100 halfTurns reads 50.00.
TEST_F(ReadoutTest, TurnsAreCountedInTheProgramsFullTurn) {
    fillCircle(2);
    openMainTemplate();
    planeSampleAt(0).theta = 0;
    planeSampleAt(1).theta = static_cast<float>(100 * std::numbers::pi_v<Extended>);
    planeSampleAt(2).theta = static_cast<float>(100 * AppState.halfTurn);
    writePlaneReadouts(1);
    EXPECT_EQ(readout(Main::kHValue), "50.01");
    writePlaneReadouts(2);
    EXPECT_EQ(readout(Main::kHValue), "50.00");
}

} // namespace
