/*
 * Computes curves whose curvature and torsion are known in closed form, opens the graphs window on
 * them and compares its data, drawing, marker and text with those values. The usual path is
 * enter(), which fills AppState and accepts the entry dialog, then open(), which shows the window
 * over the resulting samples. From there a test moves the point by the main dialog's scrollbar, by
 * the mouse or by the maximum and minimum commands, and these must all agree on one position in
 * AppState.scrollPos. The window stays open while a second curve is entered, and has to follow it.
 */
#include "main_fixture.h"

#include "common/pixels.h"

#include "app/graphswindow.h"
#include "app/maindialog.h"
#include "platform/dialog.h"
#include "state/state.h"
#include "store/store.h"
#include "view/graphs.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

namespace Param = ControlId::Param;

namespace {

class GraphsTest : public MainDialogFixture {
  protected:
    void TearDown() override {
        // Deleted before the fixture's teardown, since the window was opened on the main dialog;
        // null when the test opened none.
        if (GraphsWindow* w = graphsWindow()) delete w;
        MainDialogFixture::TearDown();
    }
    // Computes a curve of `kind` through its entry dialog closed with "Aceptar".
    void enter(CurveKind kind, const char* f1, const char* f2, const char* f3, const char* t0,
               const char* t1) {
        // The kind and the formulas must be in the state before start(), which copies them into
        // the fields. The limits are typed afterwards, so that they replace whatever start() put
        // there.
        AppState.selectedKind = kind;
        AppState.formulaText[1] = f1;
        AppState.formulaText[2] = f2;
        AppState.formulaText[3] = f3;
        platform::Dialog entry(platform::dialogTemplate("FParam3D"), &main->window());
        ParamEntryDialog proc;
        entry.start(&proc);
        entry.setControlText(Param::kLowerLimit, t0);
        entry.setControlText(Param::kUpperLimit, t1);
        entry.command(Param::kAccept);
        // A failed ASSERT leaves this helper but not the test that called it, so the test's later
        // checks still run and may fail too.
        ASSERT_TRUE(AppState.curveDrawn) << f1;
        ASSERT_TRUE(boxes.empty()) << lastBoxText().toStdString();
    }
    GraphsWindow& open() {
        GraphsWindow* w = showGraphsWindow(*main);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        return *w;
    }
    // The bar runs against the stored position: its value is 255 - scrollPos, so position 0 puts
    // the thumb at 255.
    QScrollBar* bar() { return main->window().controlAs<QScrollBar>(ControlId::Main::kScrollBar); }
    // The centre of graph g's box at arc length s.
    static QPoint at(const GraphsWindow& w, Extended s, int g = 0) {
        return QPoint(static_cast<int>(std::lround(graphX(w.layout(), s))),
                      static_cast<int>(w.layout().plot[g].center().y()));
    }
    // The value after "name = " in the point's data.
    static QString entry(const GraphsWindow& w, const QString& name) {
        // The name must be followed by " = ", and the match minds case, so "t" does not pick up
        // the line of "T". The 3 skips those three characters. A name without a line gives an
        // empty string, which parsed() turns into 0.
        for (const QString& line : w.pointText().split(QLatin1Char('\n')))
            if (line.startsWith(name + QStringLiteral(" = "))) return line.mid(name.size() + 3);
        return {};
    }
    static double parsed(QString v) {
        return v.replace(QChar(0x2212), QLatin1Char('-')).toDouble();
    }
};

// For this ellipse κ = 2 / (4 sin²t + cos²t)^(3/2). At t = 0 that is 2 / 1 = 2, and at t = π/2 it
// is 2 / 8 = 0.25.
TEST_F(GraphsTest, TheEllipseHasItsMaximumTwoAtTheStartAndItsMinimumAQuarter) {
    enter(kPlaneParametric, "2cos(t)", "sin(t)", "", "0", "6.2832");
    GraphsWindow& w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Curvatura y torsión"));
    // Its layout's minimum width is known to the placement: the window stays on the screen.
    const QRect room = w.screen()->availableGeometry();
    EXPECT_GE(w.frameGeometry().left(), room.left());
    EXPECT_LE(w.frameGeometry().right(), room.right());
    const FrenetGraphData& d = w.data();
    ASSERT_TRUE(d.available);
    ASSERT_GE(d.highest[0], 0);
    EXPECT_EQ(extremeText(d.value[0][static_cast<std::size_t>(d.highest[0])]), "2.00");
    // The curvature reaches 2 again half a turn later and at the end of the curve, so the arc
    // length is checked as well: the index must be the one at the start.
    EXPECT_LT(d.s[static_cast<std::size_t>(d.highest[0])], 0.01L);
    EXPECT_EQ(extremeText(d.value[0][static_cast<std::size_t>(d.lowest[0])]), "0.25");
    // "Máximo" goes there as a scroll action that ends at once: the thumb and the data follow,
    // the marks are gone.
    AppState.scrollPos = 120;
    w.goToHighest();
    EXPECT_EQ(AppState.scrollPos, 0);
    EXPECT_EQ(bar()->value(), 255);
    EXPECT_EQ(w.pointSample(), 0);
    EXPECT_FALSE(AppState.movingMarksShown);
    EXPECT_NEAR(parsed(entry(w, QStringLiteral("κ"))), 2.0, 1e-4);
    w.goToLowest();
    // The tolerance is wider than for the maximum, because the minimum lies inside the curve and
    // the scroll position reached may fall slightly beside it.
    EXPECT_NEAR(parsed(entry(w, QStringLiteral("κ"))), 0.25, 2e-3);
}

TEST_F(GraphsTest, TheClothoidsCurvatureIsItsArcLength) {
    // For this kind the first formula is the curvature itself, as a function of arc length, so
    // value and s must agree at each sample.
    enter(kPlaneCurvature, "t", "", "", "0", "5");
    GraphsWindow& w = open();
    const FrenetGraphData& d = w.data();
    ASSERT_GT(d.count, 50);
    for (int i = 0; i < d.count; ++i)
        ASSERT_NEAR(static_cast<double>(d.value[0][static_cast<std::size_t>(i)]),
                    static_cast<double>(d.s[static_cast<std::size_t>(i)]), 1e-4)
            << i;
    // The line runs from the lower left to the upper right corner of its box.
    const GraphLayout& l = w.layout();
    // The values run from 0 to 5 and the expected axis leaves 8 % of that range free at both ends:
    // 0.4 below and 0.4 above, 5.8 in all. The first point therefore sits 0.4 / 5.8 = 0.08 / 1.16
    // of the height above the bottom edge, and the last one as far below the top.
    EXPECT_NEAR(static_cast<double>(graphY(l, 0, d.value[0].front())),
                l.plot[0].bottom() - 0.08 / 1.16 * l.plot[0].height(), 1);
    EXPECT_NEAR(static_cast<double>(graphY(l, 0, d.value[0].back())),
                l.plot[0].top() + 0.08 / 1.16 * l.plot[0].height(), 1);
}

TEST_F(GraphsTest, TheHelixHasLevelLinesOfCurvatureAndTorsion) {
    // A helix of radius 1 that rises 0.3 per unit of t has κ = 1 / (1 + 0.09) = 0.917 and τ = 0.3
    // / 1.09 = 0.275 throughout.
    enter(kSpaceParametric, "cos(t)", "sin(t)", "0.3t", "0", "12");
    GraphsWindow& w = open();
    const FrenetGraphData& d = w.data();
    ASSERT_TRUE(d.space);
    EXPECT_EQ(extremeText(d.value[0][static_cast<std::size_t>(d.highest[0])]), "0.92");
    for (int i = 0; i < d.count; ++i) {
        ASSERT_NEAR(static_cast<double>(d.value[0][static_cast<std::size_t>(i)]), 1 / 1.09, 1e-3);
        ASSERT_NEAR(static_cast<double>(d.value[1][static_cast<std::size_t>(i)]), 0.3 / 1.09, 1e-3);
    }
    // Both are level lines in the middle of their boxes, on one s axis.
    const GraphLayout& l = w.layout();
    for (int g = 0; g < 2; ++g) {
        const Extended c = (l.lo[g] + l.hi[g]) / 2;
        EXPECT_NEAR(static_cast<double>(c), g == 0 ? 0.917 : 0.275, 1e-3);
        // A constant curve has almost no range of its own, so the axis needs a minimum height;
        // otherwise rounding noise would be stretched over the whole box.
        EXPECT_GT(l.hi[g] - l.lo[g], 0.9L);
        // Sample 10 stands for the whole line, as its height is the same everywhere. The strip is
        // three pixels high to allow for rounding and stops 10 pixels short of both sides of the
        // box.
        const int y = static_cast<int>(std::rint(graphY(l, g, d.value[g][10])));
        const QRect row(static_cast<int>(l.plot[g].left()) + 10, y - 1,
                        static_cast<int>(l.plot[g].width()) - 20, 3);
        // The mask drops the top byte, so the comparison is between red, green and blue alone.
        const unsigned colour =
            platform::toPixel(g == 0 ? kCurvatureColour : kTorsionColour) & 0xffffffu;
        const QImage image = w.surface().image();
        EXPECT_GE(countPixels(image, row, colour), row.width() - 12) << g;
    }
    EXPECT_EQ(l.plot[0].left(), l.plot[1].left());
    EXPECT_EQ(l.plot[0].width(), l.plot[1].width());
    // s is the arc length: the helix runs sqrt(1.09) per unit of t.
    const Extended span = spaceSampleAt(SampleStore.spaceCount).t - spaceSampleAt(0).t;
    EXPECT_NEAR(static_cast<double>(d.s.back() - d.s.front()),
                static_cast<double>(span * std::sqrt(1.09L)), 1e-3);
}

TEST_F(GraphsTest, AStepOfTheScrollbarMovesTheLineWithoutDrawingTheGraphsAgain) {
    enter(kPlaneParametric, "2cos(t)", "sin(t)", "", "0", "6.2832");
    GraphsWindow& w = open();
    // The number of drawings so far is the reference: moving the marker must leave it unchanged.
    const int draws = w.drawCount();
    for (int pos : {40, 41, 120, 254}) {
        // scroll() takes the bar's value, not the stored position, so position 40 is sent as 215.
        main->scroll(kThumbTrack, 255 - pos);
        const int i = w.pointSample();
        ASSERT_GE(i, 0);
        // The marker stands on a whole pixel, hence the rounding of the exact coordinate.
        EXPECT_EQ(w.markerX(),
                  std::rint(graphX(w.layout(), w.data().s[static_cast<std::size_t>(i)])));
        // The sample is put through the same six significant digits as the displayed text, so the
        // two numbers can be compared exactly.
        EXPECT_EQ(parsed(entry(w, QStringLiteral("t"))),
                  parsed(QString::number(planeSampleAt(i).t, 'g', 6)));
    }
    main->scroll(kEndScroll);
    EXPECT_EQ(w.drawCount(), draws);
    // A new curve is drawn again.
    enter(kPlaneCurvature, "t", "", "", "0", "5");
    // open() is not called again here: the window already on screen has to notice the new curve
    // and redraw itself.
    EXPECT_GT(w.drawCount(), draws);
    EXPECT_EQ(w.data().count, SampleStore.planeCount + 1);
}

TEST_F(GraphsTest, AClickOnTheGraphMovesThePointAndTheThumbThereAndTheMarksGoOnRelease) {
    enter(kPlaneParametric, "2cos(t)", "sin(t)", "", "0", "6.2832");
    GraphsWindow& w = open();
    const Extended length = w.data().s.back();
    const Extended s = length * 0.3L;
    // Only the press is sent, so the button counts as held until the release at the end of the
    // test.
    QTest::mousePress(w.graphView(), Qt::LeftButton, {}, at(w, s));
    // The construction is drawn at the point while the button is held.
    EXPECT_TRUE(AppState.movingMarksShown);
    EXPECT_FALSE(main->window().controlText(ControlId::Main::kCurValue).empty());
    const int i = w.pointSample();
    // The point moves in steps of the scroll position, so it may miss the clicked arc length by up
    // to one step. This ellipse is about 9.69 long, which makes a step about 0.038.
    EXPECT_LE(std::fabs(w.data().s[static_cast<std::size_t>(i)] - s), length / 254);
    EXPECT_EQ(bar()->value(), 255 - AppState.scrollPos);
    // A drag follows.
    QTest::mouseMove(w.graphView(), at(w, length * 0.6L));
    // This event spells out what makes a move a drag: no button has changed, but the left one is
    // down. sendEvent() delivers it before returning, so the checks can follow directly.
    QMouseEvent move(QEvent::MouseMove, QPointF(at(w, length * 0.6L)),
                     QPointF(w.graphView()->mapToGlobal(at(w, length * 0.6L))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.graphView(), &move);
    EXPECT_LE(std::fabs(w.data().s[static_cast<std::size_t>(w.pointSample())] - length * 0.6L),
              length / 254);
    EXPECT_TRUE(AppState.movingMarksShown);
    QTest::mouseRelease(w.graphView(), Qt::LeftButton, {}, at(w, length * 0.6L));
    EXPECT_FALSE(AppState.movingMarksShown);
    EXPECT_TRUE(main->window().controlText(ControlId::Main::kCurValue).empty());
    EXPECT_EQ(bar()->value(), 255 - AppState.scrollPos);
}

TEST_F(GraphsTest, TheDataOfThePointAreTheStoresSampleAndCopyGivesTheirLines) {
    enter(kSpaceParametric, "cos(t)", "sin(t)", "0.3t", "0", "12");
    GraphsWindow& w = open();
    // Position 77 lies inside the curve, away from its ends; kEndScroll then finishes the
    // movement.
    main->scroll(kThumbTrack, 255 - 77);
    main->scroll(kEndScroll);
    const int i = w.pointSample();
    const SpaceSample& p = spaceSampleAt(i);
    const QStringList lines = w.pointText().split(QLatin1Char('\n'));
    QStringList names;
    for (const QString& line : lines)
        names << line.section(QStringLiteral(" = "), 0, 0);
    // The order is part of the check, since the text is also what gets copied.
    EXPECT_EQ(names.join(QLatin1Char(',')), QStringLiteral("t,s,x,y,z,κ,ρ,centro,τ,T,N,B"));
    struct Field {
        const char* name;
        float value;
    };
    for (const Field& f : {Field{"t", p.t}, Field{"x", p.x}, Field{"y", p.y}, Field{"z", p.z},
                           Field{"κ", p.kappa}, Field{"τ", p.tau}}) {
        const double v = parsed(entry(w, QString::fromUtf8(f.name)));
        // The allowance is relative for values above 1 and a fixed 1e-6 below that, so a value
        // near zero does not demand an impossible precision.
        EXPECT_NEAR(v, f.value, 1e-6 * std::max(1.0, std::fabs(static_cast<double>(f.value))))
            << f.name;
    }
    EXPECT_NEAR(parsed(entry(w, QStringLiteral("ρ"))), 1 / p.kappa, 1e-5);
    EXPECT_FALSE(w.pointText().contains(QLatin1Char('-'))); // true minus signs only
    w.copyPointData();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), w.pointText());
    // A plane curve has no z, τ or B, and its centre has two coordinates.
    enter(kPlaneParametric, "2cos(t)", "sin(t)", "", "0", "6.2832");
    // The list is used again for the second curve, so the names of the first must go. The window
    // has followed enter() by itself, and its text is now that of the plane curve.
    names.clear();
    for (const QString& line : w.pointText().split(QLatin1Char('\n')))
        names << line.section(QStringLiteral(" = "), 0, 0);
    EXPECT_EQ(names.join(QLatin1Char(',')), QStringLiteral("t,s,x,y,κ,ρ,centro,T,N"));
    // One comma separates two coordinates.
    EXPECT_EQ(entry(w, QStringLiteral("centro")).count(QLatin1Char(',')), 1);
}

TEST_F(GraphsTest, CtrlCCopiesTheDataAndAltMGoesToTheMaximum) {
    enter(kPlaneParametric, "2cos(t)", "sin(t)", "", "0", "6.2832");
    GraphsWindow& w = open();
    w.activateWindow();
    // A window's shortcuts work only while it is active, so the keys must wait for that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // The point is moved off the start first; otherwise the later wait for position 0 would
    // succeed without the key doing anything.
    main->scroll(kThumbTrack, 255 - 60);
    main->scroll(kEndScroll);
    QGuiApplication::clipboard()->clear();
    // From the graphs (the window's shortcut) and from the data box (which has its own Ctrl+C).
    QTest::keyClick(w.graphView(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), w.pointText());
    auto* box = w.findChild<QPlainTextEdit*>(QStringLiteral("trazolaPointData"));
    ASSERT_NE(box, nullptr);
    box->setFocus();
    // Cleared again, or the text left by the first copy would satisfy the second check.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), w.pointText());
    EXPECT_TRUE(w.pointText().startsWith(QStringLiteral("t = ")));
    // Alt+M: "Máximo"; Alt+I: "Mínimo".
    // A button's key presses it a moment later, as a click shown.
    QTest::keyClick(box, Qt::Key_M, Qt::AltModifier);
    // The wait keeps the event loop running, which the delayed press needs, and gives up after two
    // seconds. The next wait, for a position other than 0, means something only because this one
    // has established 0.
    EXPECT_TRUE(QTest::qWaitFor([] { return AppState.scrollPos == 0; }, 2000));
    QTest::keyClick(box, Qt::Key_I, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([] { return AppState.scrollPos != 0; }, 2000));
    EXPECT_NEAR(parsed(entry(w, QStringLiteral("κ"))), 0.25, 2e-3);
    EXPECT_EQ(bar()->value(), 255 - AppState.scrollPos);
}

TEST_F(GraphsTest, AnImplicitCurveIsToldInOneLine) {
    AppState.selectedKind = kPlaneImplicit;
    AppState.formulaText[1] = "x^2+y^2-1";
    platform::Dialog entry(platform::dialogTemplate("FImpl2D"), &main->window());
    ImplicitEntryDialog proc(false);
    entry.start(&proc);
    // The plane dialog is filled through the Impl3D identifiers, which its x and y limit fields
    // and its accept button also answer to.
    for (int id : {ControlId::Impl3D::kXFrom, ControlId::Impl3D::kYFrom})
        entry.setControlText(id, "-2");
    for (int id : {ControlId::Impl3D::kXTo, ControlId::Impl3D::kYTo})
        entry.setControlText(id, "2");
    entry.command(ControlId::Impl3D::kAccept);
    ASSERT_TRUE(AppState.curveDrawn);
    GraphsWindow& w = open();
    EXPECT_EQ(w.notice(), QStringLiteral("Las curvas implícitas no tienen datos de Frenet."));
    // With no Frenet data the notice takes the place of the graphs, and the point has no text
    // either.
    EXPECT_FALSE(w.graphView()->isVisible());
    EXPECT_TRUE(w.pointText().isEmpty());
}

TEST_F(GraphsTest, TheGraphsAreSavedAsPngSvgAndPdf) {
    enter(kSpaceParametric, "cos(t)", "sin(t)", "0.3t", "0", "12");
    GraphsWindow& w = open();
    QTemporaryDir dir;
    for (const char* name : {"g.png", "g.svg", "g.pdf"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        // An empty result means success; otherwise the text would be the error. The path is the
        // only argument, so its ending has to select the format.
        EXPECT_EQ(w.saveGraphs(path), "") << name;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        const QByteArray bytes = f.readAll();
        EXPECT_GT(bytes.size(), 500) << name;
        if (QByteArray(name) == "g.svg") {
            EXPECT_TRUE(bytes.contains("\xcf\x84(s)</text>")); // the torsion's name as text
            // More than ten text elements means that the labels are written as text too, not
            // turned into outlines.
            EXPECT_GT(bytes.count("<text"), 10);
        }
        if (QByteArray(name) == "g.pdf") {
            EXPECT_TRUE(bytes.startsWith("%PDF"));
        }
        if (QByteArray(name) == "g.png") {
            QImage image;
            ASSERT_TRUE(image.loadFromData(bytes));
            // The saved picture has the pixel size of the one on the screen.
            EXPECT_EQ(image.size(), w.surface().image().size());
        }
    }
    // With this variable set, a picture of the whole window also goes to the path it holds; the
    // result is not checked.
    if (qEnvironmentVariableIsSet("TRAZOLA_SHOT"))
        w.grab().save(qEnvironmentVariable("TRAZOLA_SHOT"));
}

} // namespace
