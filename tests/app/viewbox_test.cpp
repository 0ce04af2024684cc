// "Ventana…": the typed rectangle shown to the pixel, centred with equal scales; the fields in
// their order with the view in force; refusals naming the field with the focus there; and the
// zoom's range obeyed by "Ventana…" and "Reescala" alike.
#include "main_fixture.h"

#include "app/commands.h"
#include "app/rescaledialog.h"
#include "app/viewboxdialog.h"
#include "files/files_fixture.h"
#include "view/fit/fit.h"
#include "view/fit/navigate.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>

namespace {

namespace Id = ViewBoxId;

class ViewBoxTest : public MainDialogFixture {
  protected:
    void TearDown() override {
        dialog.reset();
        MainDialogFixture::TearDown();
    }
    platform::Dialog& open() {
        dialog = std::make_unique<platform::Dialog>(viewBoxTemplate(), &main->window());
        dialog->start(&proc);
        return *dialog;
    }
    void accept(const char* x0, const char* x1, const char* y0, const char* y1) {
        dialog->setControlText(Id::kXMin, x0);
        dialog->setControlText(Id::kXMax, x1);
        dialog->setControlText(Id::kYMin, y0);
        dialog->setControlText(Id::kYMax, y1);
        dialog->command(Id::kAccept);
    }
    std::string field(int id) { return dialog->controlText(id); }
    void ellipse() {
        filetest::showCurveOfKind(kPlaneParametric, 200);
        AppState.activeDialog = &main->window();
    }
    ViewBoxDialog proc;
    std::unique_ptr<platform::Dialog> dialog;
};

} // namespace

TEST_F(ViewBoxTest, TheFieldsComeInOrderFilledWithTheViewInForce) {
    ellipse();
    open();
    EXPECT_EQ(dialog->windowTitle(), "Ventana");
    // The tab order: x mín, x máx, y mín, y máx, then the buttons.
    QWidget* w = dialog->control(Id::kXMin);
    for (int id : {Id::kXMax, Id::kYMin, Id::kYMax}) {
        w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus))
            w = w->nextInFocusChain();
        EXPECT_EQ(w, dialog->control(id));
    }
    EXPECT_TRUE(focusedWithTextSelected(*dialog, Id::kXMin));
    const Rect32& v = AppState.viewRect;
    const Vec2 a = planeWorldPoint(v.left, v.top), b = planeWorldPoint(v.right, v.bottom);
    EXPECT_NEAR(std::stod(field(Id::kXMin)), static_cast<double>(a.x), 1e-9);
    EXPECT_NEAR(std::stod(field(Id::kXMax)), static_cast<double>(b.x), 1e-9);
    EXPECT_NEAR(std::stod(field(Id::kYMin)), static_cast<double>(b.y), 1e-9);
    EXPECT_NEAR(std::stod(field(Id::kYMax)), static_cast<double>(a.y), 1e-9);
    // Accepted as it is, the view stays to the pixel.
    const ScreenPoint before = mapPlanePoint(0.3f, -0.2f);
    dialog->command(Id::kAccept);
    EXPECT_TRUE(dialog->ended());
    EXPECT_EQ(mapPlanePoint(0.3f, -0.2f).x, before.x);
    EXPECT_EQ(mapPlanePoint(0.3f, -0.2f).y, before.y);
}

// The rectangle asked for fills the area along its tighter side, to the pixel, and is centred
// along the other; both axes have one scale.
TEST_F(ViewBoxTest, ShowsTheRectangleAskedForToThePixel) {
    ellipse();
    const Rect32& v = AppState.viewRect;
    struct Case {
        const char *x0, *x1, *y0, *y1;
        float fx0, fx1, fy0, fy1;
    } cases[] = {{"-2", "2", "-1", "1", -2, 2, -1, 1},
                 {"10", "14", "-30", "-10", 10, 14, -30, -10},
                 {"-pi", "pi", "0", "pi/2", -3.14159265f, 3.14159265f, 0, 1.57079633f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x0);
        open();
        accept(c.x0, c.x1, c.y0, c.y1);
        ASSERT_TRUE(dialog->ended());
        const ScreenPoint lo = mapPlanePoint(c.fx0, c.fy0), hi = mapPlanePoint(c.fx1, c.fy1);
        // Inside the area, and touching it on the tighter pair of sides.
        EXPECT_GE(lo.x, v.left);
        EXPECT_LE(hi.x, v.right);
        EXPECT_GE(hi.y, v.top);
        EXPECT_LE(lo.y, v.bottom);
        const bool widthTight = (lo.x == v.left && hi.x == v.right);
        const bool heightTight = (hi.y == v.top && lo.y == v.bottom);
        EXPECT_TRUE(widthTight || heightTight);
        // Centred: the margins on both sides differ by at most a pixel.
        EXPECT_LE(std::abs((lo.x - v.left) - (v.right - hi.x)), 1);
        EXPECT_LE(std::abs((hi.y - v.top) - (v.bottom - lo.y)), 1);
        // One scale: a unit along x and along y is the same number of pixels.
        const ScreenPoint o = mapPlanePoint(c.fx0, c.fy0);
        const ScreenPoint ox = mapPlanePoint(c.fx0 + 1, c.fy0),
                          oy = mapPlanePoint(c.fx0, c.fy0 + 1);
        EXPECT_LE(std::abs((ox.x - o.x) - (o.y - oy.y)), 1);
    }
    // "Vista inicial" gives the fitted view back after it.
    const Extended fitted = [] {
        resetPlaneView();
        return AppState.planeScale;
    }();
    open();
    accept("-2", "2", "-1", "1");
    AppState.activeDialog = &main->window();
    main->showInitialView();
    EXPECT_EQ(AppState.planeScale, fitted);
}

TEST_F(ViewBoxTest, RefusalsNameTheFieldAndPutTheFocusThere) {
    ellipse();
    const Extended scale = AppState.planeScale;
    struct Case {
        const char *x0, *x1, *y0, *y1;
        int field;
        const char* box; // a part of its text
    } cases[] = {
        {"2p", "1", "0", "1", Id::kXMin, "x mín: «2p» no es un número."},
        {"0", "1..2", "0", "1", Id::kXMax, "x máx: «1..2» no es un número."},
        {"0", "1", "-a", "1", Id::kYMin, "y mín: «-a» no es un número."},
        {"0", "1", "0", "x", Id::kYMax, "y máx: «x» no es un número."},
        {"1", "1", "0", "1", Id::kXMin, "x mín debe ser menor que x máx."},
        {"0", "1", "3", "2", Id::kYMin, "y mín debe ser menor que y máx."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        boxes.clear();
        open();
        accept(c.x0, c.x1, c.y0, c.y1);
        EXPECT_FALSE(dialog->ended());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].text.contains(QString::fromUtf8(c.box)))
            << boxes[0].text.toStdString();
        EXPECT_TRUE(focusedWithTextSelected(*dialog, c.field));
        EXPECT_EQ(AppState.planeScale, scale);
    }
}

// Factors of "Reescala" multiply; the one that would take the scale out of the zoom's range is
// refused with a box naming the factor, and the view stays as it was.
TEST_F(ViewBoxTest, ReescalaObeysTheZoomsRange) {
    ellipse();
    RescaleDialog rescale;
    const Extended f = std::exp(690.0L); // about 10^300, as the evaluator gives it
    bool refused = false;
    for (int i = 0; i < 40 && !refused; ++i) {
        SCOPED_TRACE(i);
        boxes.clear();
        const Extended scale = AppState.planeScale;
        platform::Dialog d(platform::dialogTemplate("Reescala"), &main->window());
        d.start(&rescale);
        d.setControlText(ControlId::Rescale::kFactor, "exp(690)");
        d.command(ControlId::Rescale::kAccept);
        refused = !d.ended();
        if (refused) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_TRUE(boxes[0].text.startsWith("Factor:"));
            EXPECT_TRUE(focusedWithTextSelected(d, ControlId::Rescale::kFactor));
            EXPECT_EQ(AppState.planeScale, scale);
            EXPECT_GT(scale * f, kMaxPlaneScale); // refused only beyond the range
        } else {
            EXPECT_TRUE(boxes.empty());
            EXPECT_LE(AppState.planeScale, kMaxPlaneScale);
            EXPECT_NEAR(static_cast<double>(AppState.planeScale / scale / f), 1, 1e-15);
        }
        AppState.activeDialog = &main->window();
    }
    EXPECT_TRUE(refused);
}

TEST_F(ViewBoxTest, TheMenuEntryServesPlaneCurvesOnly) {
    QAction* entry = main->commands().action(QString::fromUtf8("&Ventana…"));
    ASSERT_NE(entry, nullptr);
    main->commands().refresh();
    EXPECT_FALSE(entry->isEnabled());
    ellipse();
    main->commands().refresh();
    EXPECT_TRUE(entry->isEnabled());
    filetest::showCurveOfKind(kSpaceParametric, 40);
    main->commands().refresh();
    EXPECT_FALSE(entry->isEnabled());
}
