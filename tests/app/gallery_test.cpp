/*
 * Drives the built-in example curves through the main dialog that the fixture supplies as `main`,
 * then checks what the drawing left in the shared AppState and SampleStore. One test walks through
 * the whole list, and the others look at single examples: the entry dialog opened after one, the
 * start of a curve in a field, and the table window that offers them. Message boxes are collected
 * in the fixture's `boxes`, so an unexpected error appears there as an entry. The results live in
 * global state, so a check must follow its own drawing before another curve is drawn.
 */
#include "main_fixture.h"

#include "app/entrydialogs.h"
#include "app/exampleswindow.h"
#include "app/gallery.h"
#include "app/maindialog.h"
#include "state/state.h"
#include "store/store.h"

#include <QLabel>
#include <QTest>
#include <QTreeWidget>
#include <map>
#include <set>

namespace Param = ControlId::Param;

namespace {

class GalleryTest : public MainDialogFixture {
  protected:
    void TearDown() override {
        // The examples window is opened on the main dialog, so it is deleted before the fixture's
        // own teardown. A test that never opened it gets null here and skips the step.
        if (ExamplesWindow* w = examplesWindow()) delete w;
        MainDialogFixture::TearDown();
    }
    // Both names are decoded from UTF-8 before they are compared, so accented names can be looked
    // up. An unknown name records a failure but does not stop the test, because a function that
    // returns a value cannot use ASSERT. It then hands back the first example to keep the
    // reference valid, which needs a list that is not empty.
    static const ExampleCurve& named(const char* name) {
        for (const ExampleCurve& e : exampleCurves())
            if (QString::fromUtf8(e.name) == QString::fromUtf8(name)) return e;
        ADD_FAILURE() << "no example " << name;
        return exampleCurves().front();
    }
};

TEST_F(GalleryTest, EveryExampleDrawsWithNoMessageBox) {
    std::map<CurveKind, int> perKind;
    for (const ExampleCurve& e : exampleCurves()) {
        SCOPED_TRACE(e.name);
        AppState.curveDrawn = false;
        EXPECT_TRUE(drawExample(*main, e));
        EXPECT_TRUE(boxes.empty()) << lastBoxText().toStdString();
        // Emptied for the next round, so that one example's message is not reported again for
        // those after it.
        boxes.clear();
        EXPECT_EQ(AppState.shownKind, e.kind);
        EXPECT_EQ(AppState.selectedKind, e.kind);
        // More than a handful of samples (an implicit curve: points traced).
        EXPECT_GT(isPlaneKind(e.kind) ? SampleStore.planeCount : SampleStore.spaceCount, 20);
        // Its parameters are the curve's, with their ranges.
        for (const ExampleParameter& p : e.parameters) {
            // A zero letter marks a slot that holds no parameter.
            if (!p.letter) continue;
            // The letters count from 'p': 'p' is index 0, 'q' is 1.
            const CurveParameter& c = AppState.parameters[static_cast<std::size_t>(p.letter - 'p')];
            EXPECT_TRUE(c.used) << p.letter;
            EXPECT_EQ(c.value, p.value);
            EXPECT_EQ(c.min, p.min);
            EXPECT_EQ(c.max, p.max);
        }
        // The construction rules: the frame is checked, and enabled but for implicit curves.
        EXPECT_EQ(AppState.construction, kFrenetFrame);
        EXPECT_EQ(main->window().control(ControlId::Main::kFrenetFrame)->isEnabled(),
                  e.kind != kPlaneImplicit && e.kind != kSpaceImplicit);
        ++perKind[e.kind];
    }
    // These are lower bounds, so new examples can be added without touching the test. A kind with
    // no example reads as 0 from the map and fails the check below.
    EXPECT_GE(exampleCurves().size(), 24u);
    for (CurveKind k : {kPlaneParametric, kPlaneImplicit, kPlaneCurvature, kPlaneField,
                        kSpaceParametric, kSpaceImplicit, kSpaceCurvatureTorsion})
        EXPECT_GE(perKind[k], 2) << k;
    // The curves asked for by name are there.
    std::set<QString> names;
    for (const ExampleCurve& e : exampleCurves())
        names.insert(QString::fromUtf8(e.name));
    for (const char* n : {"Elipse",
                          "Cicloide",
                          "Epicicloide",
                          "Astroide",
                          "Cardioide",
                          "Rosa",
                          "Lemniscata de Bernoulli",
                          "Espiral de Arquímedes",
                          "Espiral logarítmica",
                          "Curva de Lissajous",
                          "Folium de Descartes",
                          "Óvalos de Cassini",
                          "Clotoide",
                          "Hélice circular",
                          "Hélice cónica",
                          "Curva de Viviani",
                          "Nudo de trébol",
                          "Nudo tórico",
                          "Viviani (esfera y cilindro)",
                          "Dos cilindros"})
        EXPECT_TRUE(names.count(QString::fromUtf8(n))) << n;
}

TEST_F(GalleryTest, VerFuncionesThenShowsTheExamplesFormulasAndLimits) {
    ASSERT_TRUE(drawExample(*main, named("Nudo tórico")));
    platform::Dialog entry(platform::dialogTemplate("FParam3D"), &main->window());
    ParamEntryDialog proc;
    // start() fills the fields from the state left by the drawing, without running a modal loop,
    // so they can be read at once. The limit 6.283 is one turn, 2π, shown to three decimals.
    entry.start(&proc);
    EXPECT_EQ(entry.controlText(Param::kFormula1), "(2 + cos(q t))cos(p t)");
    EXPECT_EQ(entry.controlText(Param::kFormula3), "sin(q t)");
    EXPECT_EQ(entry.controlText(Param::kUpperLimit), "6.283");
    // Ends the dialog without passing through its accept command.
    entry.end(0);
}

TEST_F(GalleryTest, ACurveInAFieldStartsWhereItsExampleSaysWithNoPick) {
    const ExampleCurve& e = named("Campo Cur(x,y) = x");
    ASSERT_TRUE(drawExample(*main, e)); // a pick would wait for the mouse here
    EXPECT_EQ(AppState.shownKind, kPlaneField);
    EXPECT_NEAR(planeSampleAt(0).x, e.start.x, 1e-3);
    EXPECT_NEAR(planeSampleAt(0).y, e.start.y, 1e-3);
    // The tangent (0, 1) means that the curve sets out straight up from its starting point.
    EXPECT_NEAR(planeSampleAt(0).tx, 0, 1e-3);
    EXPECT_NEAR(planeSampleAt(0).ty, 1, 1e-3);
}

TEST_F(GalleryTest, TheDialogIsATableByKindSearchedByFirstLettersAndReturnDraws) {
    ExamplesWindow* w = showExamples(*main);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Ejemplos"));
    QTreeWidget* t = w->table();
    EXPECT_EQ(t->topLevelItemCount(), 7);
    EXPECT_EQ(t->columnCount(), 5);
    EXPECT_EQ(t->topLevelItem(0)->text(0), QStringLiteral("Curvas planas: paramétricas"));
    EXPECT_TRUE(t->topLevelItem(3)->child(0)->text(3).contains(QStringLiteral("inicio")));
    t->setFocus();
    // The unaccented "ova" has to find "Óvalos", so the search must ignore accents as well as
    // case.
    QTest::keyClicks(t, QStringLiteral("ova"));
    ASSERT_NE(w->selectedExample(), nullptr);
    EXPECT_STREQ(w->selectedExample()->name, "Óvalos de Cassini");
    // Without the wait, "nu" would be added to the letters already typed, giving "ovanu", which
    // begins none of the names.
    QTest::qWait(1100); // a pause starts a new search
    QTest::keyClicks(t, QStringLiteral("nu"));
    // "Nudo de trébol" and "Nudo tórico" both begin with "nu"; the trefoil is the one that must be
    // selected.
    EXPECT_STREQ(w->selectedExample()->name, "Nudo de trébol");
    // What it shows is written whole under the table.
    auto* description = w->findChild<QLabel*>(QStringLiteral("trazolaExampleDescription"));
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->text(), QString::fromUtf8(w->selectedExample()->description));
    QTest::keyClick(t, Qt::Key_Return);
    EXPECT_TRUE(AppState.curveDrawn);
    EXPECT_EQ(AppState.shownKind, kSpaceParametric);
    // Home and End go to examples, never to a kind's title.
    QTest::keyClick(t, Qt::Key_End);
    ASSERT_NE(w->selectedExample(), nullptr);
    EXPECT_EQ(t->currentItem(), t->topLevelItem(6)->child(t->topLevelItem(6)->childCount() - 1));
    QTest::keyClick(t, Qt::Key_Home);
    ASSERT_NE(w->selectedExample(), nullptr);
    EXPECT_STREQ(w->selectedExample()->name, "Elipse");
    // The formula is still that of the trefoil drawn by Return, although Home has selected
    // "Elipse": moving through the table changes the selection but draws nothing.
    EXPECT_EQ(AppState.formulaText[1], "sin(t) + 2sin(2t)");
    EXPECT_TRUE(boxes.empty());
}

} // namespace
