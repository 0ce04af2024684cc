#include "main_fixture.h"

#include "app/accept.h"
#include "app/entrydialogs.h"
#include "platform/text.h"
#include "state/errors.h"
#include "state/state.h"
#include "store/finish.h"
#include "store/store.h"

namespace {

namespace Impl2D = ControlId::Impl2D;

// What the stand-in generators saw when they ran.
struct Seen {
    int calls = 0;
    bool curveDrawn = false;
    std::int32_t overflows = -1;
};
Seen seen;

void notice() {
    ++seen.calls;
    seen.curveDrawn = AppState.curveDrawn;
    seen.overflows = AppState.overflowCount[1];
}

// A plane curve of three samples, finished by the real finishing pass.
void generatePlane() {
    notice();
    AppState.planeImplicit = false;
    resetPlaneStore();
    const float xy[3][2] = {{0, 0}, {1, 1}, {2, 0}};
    for (int i = 0; i < 3; ++i) {
        planeSampleAt(i).x = xy[i][0];
        planeSampleAt(i).y = xy[i][1];
    }
    SampleStore.planeCount = 2;
    finishPlaneCurve(true);
}

// A space generator that finds no curve: the store stays empty.
void generateNothing() {
    notice();
    AppState.spaceImplicit = false;
    resetSpaceStore();
    finishSpaceCurve(true);
}

// A space curve of two samples.
void generateSpace() {
    notice();
    AppState.spaceImplicit = false;
    resetSpaceStore();
    spaceSampleAt(1).x = 1;
    SampleStore.spaceCount = 1;
    finishSpaceCurve(true);
}

class AcceptTest : public MainDialogFixture {
  protected:
    void SetUp() override {
        MainDialogFixture::SetUp();
        seen = {};
        entry = std::make_unique<platform::Dialog>(platform::dialogTemplate("FImpl2D"),
                                                   &main->window());
        AppState.overflowCount[1] = 9;
        AppState.construction = kEvolute;
    }
    void TearDown() override {
        entry.reset();
        MainDialogFixture::TearDown();
    }
    std::unique_ptr<platform::Dialog> entry;
};

struct TailCase {
    AcceptRow row;
    bool drawnWhileGenerating, drawnAfter;
};

// The case's name in test listings: the kind, and whether its generator found a curve.
void PrintTo(const TailCase& c, std::ostream* os) {
    *os << "kind " << c.row.kind << (c.drawnAfter ? "" : " without samples");
}

class AcceptTailTest : public AcceptTest, public ::testing::WithParamInterface<TailCase> {};

// The tail closes, resets the counters before generating, draws, records the kind and applies
// the rules (for every kind: the construction checked before, the evolute, gives way to the
// Frenet frame); the kinds differ in when the curve is marked drawn.
TEST_P(AcceptTailTest, DiffersByKindOnlyWhereTheRowSays) {
    const TailCase& c = GetParam();
    AppState.curveDrawn = true; // a curve drawn before
    runAcceptTail(*entry, c.row);
    EXPECT_TRUE(entry->ended());
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.overflows, 0);
    EXPECT_EQ(seen.curveDrawn, c.drawnWhileGenerating);
    EXPECT_EQ(AppState.curveDrawn, c.drawnAfter);
    EXPECT_EQ(AppState.shownKind, c.row.kind);
    EXPECT_EQ(AppState.construction, kFrenetFrame);
    EXPECT_TRUE(boxes.empty());
}

// The flag while generating is the earlier curve's for the kinds marked after generating.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AcceptTailTest,
    ::testing::Values(
        TailCase{{kPlaneParametric, 0, "", generatePlane, MarkDrawn::AfterGenerating}, true, true},
        TailCase{{kPlaneField, 0, "", generatePlane, MarkDrawn::BeforeGenerating}, true, true},
        // A space curve from curvature and torsion is drawn only when it has more than one
        // sample, whatever was drawn before it.
        TailCase{
            {kSpaceCurvatureTorsion, 0, "", generateNothing, MarkDrawn::AfterGeneratingIfSamples},
            true,
            false},
        TailCase{
            {kSpaceCurvatureTorsion, 0, "", generateSpace, MarkDrawn::AfterGeneratingIfSamples},
            true,
            true}));

TEST_F(AcceptTest, AFormulaThatFailsKeepsTheDialogOpenAndGeneratesNothing) {
    const AcceptRow row{kPlaneImplicit, 1, "xy", generatePlane, MarkDrawn::AfterGenerating};
    AppState.formulaText[1] = "x*y";
    EXPECT_FALSE(acceptCurve(*entry, row, {"", "x+t", "", ""}));
    EXPECT_FALSE(entry->ended());
    EXPECT_EQ(seen.calls, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, platform::fromWin1252(errorText(kInvalidVariable)));
    EXPECT_EQ(AppState.formulaText[1], "x*y"); // the refused text is not the curve's
    EXPECT_EQ(AppState.compiledFormula[1].root, nullptr);
    bool committed = false;
    EXPECT_TRUE(acceptCurve(*entry, row, {"", "x^2+y^2-1", "", ""}, [&] { committed = true; }));
    EXPECT_TRUE(entry->ended());
    EXPECT_EQ(seen.calls, 1);
    EXPECT_TRUE(committed);
    EXPECT_EQ(AppState.formulaText[1], "x^2+y^2-1");
    EXPECT_NE(AppState.compiledFormula[1].root, nullptr);
}

// Every kind of the program has its row, with its generator; a code that is no kind has none.
TEST_F(AcceptTest, EveryKindHasItsRow) {
    for (CurveKind k : {kPlaneParametric, kPlaneImplicit, kPlaneCurvature, kPlaneField,
                        kSpaceParametric, kSpaceImplicit, kSpaceCurvatureTorsion}) {
        const AcceptRow* row = acceptRow(k);
        ASSERT_NE(row, nullptr) << k;
        EXPECT_EQ(row->kind, k);
        EXPECT_NE(row->generate, nullptr) << k;
    }
    EXPECT_EQ(acceptRow(110), nullptr);
}

// FIMPL2D reads its limits in order and refuses a rectangle without width or height; the
// curve is traced only once the rectangle is whole.
TEST_F(AcceptTest, ImplicitDialogChecksTheRectangleBeforeTracing) {
    ImplicitEntryDialog proc(false);
    entry->start(&proc);
    entry->setControlText(Impl2D::kFormula, "x^2+y^2-1");
    entry->setControlText(Impl2D::kXFrom, "-1");
    entry->setControlText(Impl2D::kXTo, "-1");
    entry->setControlText(Impl2D::kYFrom, "-2");
    entry->setControlText(Impl2D::kYTo, "2");
    entry->command(Impl2D::kAccept);
    EXPECT_FALSE(entry->ended());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, platform::fromWin1252(errorText(kLimitsNotOrdered)));
    EXPECT_EQ(AppState.formulaText[1], ""); // stored only with the curve
    EXPECT_EQ(AppState.xFrom, 0);
    EXPECT_FALSE(AppState.curveDrawn);
    EXPECT_EQ(SampleStore.planeCount, 0);

    entry->setControlText(Impl2D::kXTo, "1");
    entry->command(Impl2D::kAccept);
    EXPECT_TRUE(entry->ended());
    EXPECT_NEAR(static_cast<double>(AppState.xFrom), -1, 1e-12);
    EXPECT_NEAR(static_cast<double>(AppState.yTo), 2, 1e-12);
    EXPECT_FLOAT_EQ(AppState.planeBounds.xMin, -1);
    EXPECT_FLOAT_EQ(AppState.planeBounds.yMax, 2);
    EXPECT_GT(SampleStore.planeCount, 10);
    EXPECT_TRUE(AppState.curveDrawn);
    EXPECT_EQ(AppState.shownKind, kPlaneImplicit);
}

} // namespace
