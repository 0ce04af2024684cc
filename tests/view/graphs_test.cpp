/*
 * Feeds plane curves of known curvature through the graph code and checks what comes out as
 * numbers, pixels and SVG text. The tests fill the shared sample store and the application state
 * with planeCurve, then call readFrenetGraphs, layoutGraphs and drawGraphs in that order, since
 * each works on the result of the one before. Pixel positions are computed from the same layout
 * that was drawn, so the checks follow the plot boxes wherever the layout puts them.
 */
#include "common/fixture.h"
#include "common/pixels.h"

#include "platform/surface.h"
#include "platform/vectorsink.h"
#include "store/store.h"
#include "view/graphs.h"

#include <QBuffer>
#include <cmath>
#include <limits>

namespace {

// The graphs of a plane curve written straight into the store: s = i / 10, the curvature from
// `k`.
class GraphsDrawing : public TrazolaTest {
  protected:
    template <typename K> void planeCurve(int n, K k) {
        allocateSampleStore();
        // The count is the index of the last record, not the number of records: n = 60 stores 59
        // and fills records 0 to 59.
        SampleStore.planeCount = n - 1;
        for (int i = 0; i < n; ++i) {
            PlaneSample& p = planeSampleAt(i);
            // Clears the fields not set below, so that nothing of an earlier curve stays in a
            // reused record.
            p = PlaneSample{};
            p.t = p.s = static_cast<float>(i) / 10;
            p.k = static_cast<float>(k(i));
            p.tx = 1;
        }
        AppState.shownKind = kPlaneCurvature;
        AppState.planeImplicit = false;
        AppState.curveDrawn = true;
    }
    // Masks off the top byte, leaving the 24 colour bits that countPixels is given to compare.
    static unsigned screen(std::uint32_t rgb) { return platform::toPixel(rgb) & 0xffffffu; }
};

TEST_F(GraphsDrawing, NonFiniteValuesLeaveGapsAndNoLineGoesToAFarPoint) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    planeCurve(60, [](int i) -> float {
        if (i == 20) return inf;
        if (i == 21) return -inf;
        if (i == 40) return std::numeric_limits<float>::quiet_NaN();
        // The phase reaches 59 / 6, about 9.8, which is more than a full period, so the finite
        // values run from about 0.5 to about 1.5.
        return 1 + 0.5f * std::sin(i / 6.0f);
    });
    const FrenetGraphData d = readFrenetGraphs();
    // Stops the test here if there are no graphs, because the lines below index into the data.
    ASSERT_TRUE(d.available);
    // The extremes are finite values.
    EXPECT_TRUE(std::isfinite(d.value[0][static_cast<std::size_t>(d.highest[0])]));
    EXPECT_TRUE(std::isfinite(d.value[0][static_cast<std::size_t>(d.lowest[0])]));
    platform::Surface s(500, 300);
    const GraphLayout l = layoutGraphs(d, s.width(), s.height());
    drawGraphs(s, d, l);
    const unsigned curve = screen(kCurvatureColour);
    // The strip of the first plot strictly between two samples: both edges are rounded inwards and
    // moved one pixel further, so that strokes ending at the samples themselves are not counted.
    auto columns = [&](int from, int to) {
        const int x0 =
            static_cast<int>(std::ceil(graphX(l, d.s[static_cast<std::size_t>(from)]))) + 1;
        const int x1 =
            static_cast<int>(std::floor(graphX(l, d.s[static_cast<std::size_t>(to)]))) - 1;
        return QRect(x0, static_cast<int>(l.plot[0].top()), x1 - x0 + 1,
                     static_cast<int>(l.plot[0].height()));
    };
    // Samples 19 and 22 are not joined across 20 and 21, nor 39 and 41 across 40.
    EXPECT_EQ(countPixels(s, columns(19, 22), curve), 0);
    EXPECT_EQ(countPixels(s, columns(39, 41), curve), 0);
    // Elsewhere the polyline runs on.
    EXPECT_GT(countPixels(s, columns(5, 15), curve), 10);
    EXPECT_GT(countPixels(s, columns(24, 36), curve), 10);
    // The vertical range holds the finite values only, with a margin.
    EXPECT_LT(l.lo[0], 0.55L);
    EXPECT_GT(l.lo[0], 0.3L);
    EXPECT_GT(l.hi[0], 1.45L);
    EXPECT_LT(l.hi[0], 1.7L);
}

TEST_F(GraphsDrawing, AConstantCurvatureIsALevelLineInTheMiddleOfASensibleRange) {
    planeCurve(100, [](int) { return 0.75; });
    const FrenetGraphData d = readFrenetGraphs();
    platform::Surface s(500, 300);
    const GraphLayout l = layoutGraphs(d, s.width(), s.height());
    // A level curve has no height of its own to scale, so the range is half a unit either side of
    // the value: 0.75 gives 0.25 to 1.25.
    EXPECT_NEAR(static_cast<double>(l.lo[0]), 0.25, 1e-6);
    EXPECT_NEAR(static_cast<double>(l.hi[0]), 1.25, 1e-6);
    drawGraphs(s, d, l);
    const int y = static_cast<int>(std::rint(graphY(l, 0, 0.75L)));
    EXPECT_NEAR(y, l.plot[0].center().y(), 1);
    const QRect row(static_cast<int>(l.plot[0].left()) + 1, y,
                    static_cast<int>(l.plot[0].width()) - 2, 1);
    EXPECT_GE(countPixels(s, row, screen(kCurvatureColour)), row.width() - 12); // the rings
    // No other row of the box has the curve's colour, outside the rings of the extremes.
    const QRect above(row.left() + 8, static_cast<int>(l.plot[0].top()) + 16, row.width() - 16,
                      y - 5 - static_cast<int>(l.plot[0].top()) - 16);
    // The box ends at row y - 6, which keeps the five rows just above the line out of the count.
    EXPECT_EQ(countPixels(s, above, screen(kCurvatureColour)), 0);
    // A curvature that drifts by the integration's error only is level as well.
    planeCurve(100, [](int i) { return 0.5 * (1 - 0.0015 * i / 99); });
    // The values fall from 0.5 to 0.5 * 0.9985 = 0.49925. A range fitted to that spread of 0.00075
    // would stretch the drift over the whole plot, so the span has to stay at 1.
    const GraphLayout drift = layoutGraphs(readFrenetGraphs(), 500, 300);
    EXPECT_NEAR(static_cast<double>(drift.hi[0] - drift.lo[0]), 1.0, 1e-3);
    // A zero curvature gets a range about 0 as well.
    planeCurve(100, [](int) { return 0.0; });
    const GraphLayout z = layoutGraphs(readFrenetGraphs(), 500, 300);
    EXPECT_NEAR(static_cast<double>(z.lo[0]), -0.5, 1e-9);
    EXPECT_NEAR(static_cast<double>(z.hi[0]), 0.5, 1e-9);
}

TEST_F(GraphsDrawing, TheVectorPictureCarriesTheNumbersAsText) {
    planeCurve(50, [](int i) { return i * 0.1; });
    const FrenetGraphData d = readFrenetGraphs();
    platform::Surface s(500, 300);
    const GraphLayout l = layoutGraphs(d, s.width(), s.height());
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        platform::SvgSink svg(buffer, s.width(), s.height(), QStringLiteral("t"));
        s.setVectorSink(&svg);
        drawGraphs(s, d, l);
        // The sink is detached before the block ends and destroys it, so the surface keeps no
        // pointer to it.
        s.setVectorSink(nullptr);
        ASSERT_TRUE(svg.finish());
    }
    const QString text = QString::fromUtf8(buffer.data());
    // The largest curvature is 49 * 0.1 = 4.9, written with two decimals. The brackets around the
    // text make it the whole content of its element, so a longer number would not match.
    EXPECT_TRUE(text.contains(QStringLiteral(">m\u00e1x 4.90</text>"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(">m\u00edn 0.00</text>")));
    EXPECT_TRUE(text.contains(QStringLiteral(">\u03ba(s)</text>")));
    EXPECT_GE(text.count(QStringLiteral("<text")), 8);
    // The image was left as it was: white.
    EXPECT_EQ(countPixels(s, wholeImage(s), 0xffffffu), s.image().width() * s.image().height());
}

TEST_F(GraphsDrawing, ImplicitCurvesHaveNoGraphs) {
    planeCurve(10, [](int) { return 1.0; });
    // Set after planeCurve, which would put the kind and the flag back. The ten samples remain in
    // the store, so the graphs are refused because of this state and not for want of data.
    AppState.shownKind = kPlaneImplicit;
    AppState.planeImplicit = true;
    EXPECT_FALSE(readFrenetGraphs().available);
    AppState.shownKind = kSpaceImplicit;
    AppState.spaceImplicit = true;
    EXPECT_FALSE(readFrenetGraphs().available);
}

} // namespace
