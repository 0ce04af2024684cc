// The end of a scroll action when the scrollbar loses its input to another window or control,
// and the focus rule after every dialog.
#include "main_fixture.h"
#include "scrollbar_input.h"

#include "app/entrydialogs.h"
#include "platform/dialog.h"
#include "state/state.h"
#include "store/store.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <functional>

namespace Main = ControlId::Main;

namespace {

// The main dialog on screen and active, with the unit circle computed and the Frenet
// dihedron selected.
class ScrollEndTest : public MainDialogFixture {
  protected:
    void SetUp() override {
        MainDialogFixture::SetUp();
        ASSERT_TRUE(showActive());
        enterUnitCircle();
        ASSERT_TRUE(AppState.curveDrawn);
        QApplication::sendPostedEvents(); // the repaint that follows the curve
        drawBefore = AppState.drawDC->image().copy();
        dialBefore = AppState.dialDC->image().copy();
        bar()->setFocus();
    }
    QScrollBar* bar() { return main->window().controlAs<QScrollBar>(Main::kScrollBar); }
    QAbstractButton* button(int id) { return main->window().controlAs<QAbstractButton>(id); }

    // Runs `inside` once a modal dialog is open (the caller then opens it), from the dialog's
    // own event loop.
    void whenModalOpens(std::function<void(QWidget*)> inside) {
        auto* poll = new QTimer(&main->window());
        QObject::connect(poll, &QTimer::timeout, [poll, inside] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                poll->stop();
                poll->deleteLater();
                inside(m);
            }
        });
        poll->start(10);
    }
    // Clicks the push button of the open dialog `d` with that text.
    static void clickButton(QWidget* d, const QString& text) {
        for (auto* b : d->findChildren<QAbstractButton*>())
            if (b->text() == text) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no button " << text.toStdString();
    }
    // The end of a wheel burst comes on a timer: once it has come, the readouts are empty.
    void waitForTheBurstsEnd() {
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return main->window().controlText(Main::kTValue).empty(); }));
    }
    // After the action: the picture, the dial and the readouts as before it.
    void expectActionEnded() {
        EXPECT_TRUE(AppState.drawDC->image() == drawBefore);
        EXPECT_TRUE(AppState.dialDC->image() == dialBefore);
        for (int id : {Main::kHValue, Main::kTValue, Main::kCurValue, Main::kTorValue})
            EXPECT_EQ(main->window().controlText(id), "") << id;
        EXPECT_EQ(bar()->value(), 255 - AppState.scrollPos);
    }
    QImage drawBefore, dialBefore;
};

// Page Down held on the scrollbar, then a click that opens another window; the key is let go
// while that window is open, and the window is closed: the action has ended all the same.
TEST_F(ScrollEndTest, AWindowOpenedWhileAKeyIsHeldEndsTheAction) {
    const struct {
        int command;
        const char* closeWith;
    } cases[] = {{Main::kAbout, "Continuar"}, {Main::kShowFormulas, "Cancelar"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.closeWith);
        bar()->setFocus();
        QTest::keyPress(bar(), Qt::Key_PageDown);
        for (int i = 0; i < 3; ++i)
            QTest::keyPress(bar(), Qt::Key_PageDown, Qt::NoModifier, -1);
        ASSERT_FALSE(AppState.drawDC->image() == drawBefore);
        whenModalOpens([&](QWidget* m) {
            QTest::keyRelease(m->focusWidget() ? m->focusWidget() : m, Qt::Key_PageDown);
            clickButton(m, c.closeWith);
        });
        QTest::mouseClick(button(c.command), Qt::LeftButton);
        QApplication::processEvents();
        expectActionEnded();
        // The focus rule after the dialog: the keyboard goes to the scrollbar again.
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), bar());
    }
}

// The wheel turned with the plane curve shown, then the space kind checked before the burst
// ends: whatever the construction drew, the end of the action removes.
TEST_F(ScrollEndTest, AKindCheckedDuringAWheelBurstLeavesNoMarks) {
    for (int i = 0; i < 5; ++i)
        sendWheel(bar(), -120);
    ASSERT_FALSE(AppState.drawDC->image() == drawBefore);
    QTest::mouseClick(button(Main::kSpaceParametric), Qt::LeftButton);
    ASSERT_EQ(AppState.selectedKind, kSpaceParametric);
    waitForTheBurstsEnd();
    expectActionEnded();
    // And with the space kind checked, five more notches run the space construction, whose
    // marks the end of the action removes as well.
    for (int i = 0; i < 5; ++i)
        sendWheel(bar(), 120);
    waitForTheBurstsEnd();
    expectActionEnded();
}

// The window closed from its frame while a scroll action runs, with each construction over a
// plane and a space curve, the action held by a key or by a wheel burst: the action ends (its
// marks erased) before the store is released, and whatever input comes after the close (the
// key let go, the focus lost, more wheel steps) draws nothing.
TEST_F(ScrollEndTest, ClosingTheWindowDuringAnActionEndsItFirst) {
    const struct {
        CurveKind kind;
        ConstructionKind construction;
    } cases[] = {{kPlaneParametric, kFrenetFrame},
                 {kPlaneParametric, kInvolute},
                 {kPlaneParametric, kEvolute},
                 {kSpaceParametric, kFrenetFrame},
                 {kSpaceParametric, kSphereCentres}};
    for (const auto& c : cases)
        for (const bool wheel : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.construction << (wheel ? " wheel" : " key"));
            main = std::make_unique<MainDialog>();
            main->start();
            ASSERT_TRUE(showActive());
            if (c.kind == kPlaneParametric) {
                enterUnitCircle();
            } else {
                AppState.formulaText = {"", "cos(t)", "sin(t)", "t/5"};
                AppState.selectedKind = kSpaceParametric;
                platform::Dialog entry(platform::dialogTemplate("FParam3D"), &main->window());
                ParamEntryDialog proc;
                entry.start(&proc);
                entry.setControlText(ControlId::Param::kUpperLimit, "12");
                entry.command(ControlId::Param::kAccept);
            }
            ASSERT_TRUE(AppState.curveDrawn);
            ASSERT_EQ(AppState.shownKind, c.kind);
            QApplication::sendPostedEvents();
            const QImage before = AppState.drawDC->image().copy();
            QTest::mouseClick(button(c.construction), Qt::LeftButton);
            ASSERT_EQ(AppState.construction, c.construction);
            bar()->setFocus();
            if (wheel) {
                for (int i = 0; i < 3; ++i)
                    sendWheel(bar(), -120);
            } else {
                QTest::keyPress(bar(), Qt::Key_PageDown);
                QTest::keyPress(bar(), Qt::Key_PageDown, Qt::NoModifier, -1);
            }
            const QImage& picture = main->window()
                                        .controlAs<platform::SurfaceControl>(Main::kDrawArea)
                                        ->surface()
                                        .image();
            ASSERT_FALSE(picture == before);

            main->window().close();
            EXPECT_TRUE(main->window().ended());
            EXPECT_EQ(SampleStore.planeBlocks[0], nullptr);
            EXPECT_TRUE(picture == before) << "the marks outlived the close";
            QTest::keyRelease(bar(), Qt::Key_PageDown);
            QTest::keyClick(bar(), Qt::Key_PageDown);
            sendWheel(bar(), -120);
            QFocusEvent out(QEvent::FocusOut);
            QApplication::sendEvent(bar(), &out);
            QTest::qWait(0);
            EXPECT_TRUE(picture == before) << "drawn after the close";
        }
}

// The main window is made active again after a window of the program closes, for an implicit
// curve too (whose scrollbar does not take the focus): by the focus rule after a command, and
// for the windows that no command of the dialog opens, such as the chooser of "Guardar
// imagen…" behind the drawing area's menu.
TEST_F(ScrollEndTest, TheMainWindowIsActiveAgainAfterEveryOtherWindow) {
    auto mainActive = [&] {
        return QTest::qWaitFor([&] { return main->window().isActiveWindow(); });
    };
    for (const bool implicit : {false, true}) {
        SCOPED_TRACE(implicit ? "implicit curve" : "parametric curve");
        AppState.planeImplicit = implicit;
        button(Main::kQuit)->setFocus();
        // The focus rule, with another window still active (as X leaves its root window).
        QWidget other;
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        applyFocusRule();
        EXPECT_TRUE(mainActive());
        // Never left on "Terminar": an implicit curve's keys go to "Ver Funciones".
        EXPECT_EQ(QApplication::focusWidget(),
                  implicit ? static_cast<QWidget*>(button(Main::kShowFormulas))
                           : static_cast<QWidget*>(bar()));
        other.hide();

        // A modal chooser opened from outside the commands, closed with Escape.
        QDialog chooser(&main->window());
        QTimer::singleShot(0, &chooser, [&chooser] { QTest::keyClick(&chooser, Qt::Key_Escape); });
        chooser.exec();
        EXPECT_TRUE(mainActive());
    }
}

} // namespace
