// The whole pick in its event loop, driven by mouse events sent to the drawing control.
#include "common/fixture.h"

#include "plane_samples.h"
#include "platform/dialog.h"
#include "view/drawing.h"
#include "view/picker.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>

namespace {

class PickLoopTest : public TrazolaTest {
  protected:
    void SetUp() override {
        TrazolaTest::SetUp();
        auto* layout = new QVBoxLayout(&window);
        button = new QPushButton("Terminar", &window);
        area = new platform::SurfaceControl(&window);
        area->setFixedSize(400, 300);
        layout->addWidget(button);
        layout->addWidget(area);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        AppState.drawArea = area;
        AppState.drawDC = &area->surface();
        AppState.drawRect = {0, 0, 400, 300};
        AppState.drawDC->setClip(QRect(0, 0, 400, 300));
        initDrawing();
    }

    // A mouse event at p in the control's coordinates, delivered as the window system would.
    void mouse(QEvent::Type type, QPoint p, Qt::MouseButton button = Qt::LeftButton) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : buttons;
        QMouseEvent e(type, QPointF(p), QPointF(area->mapToGlobal(p)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &e);
    }
    void press(QPoint p) {
        buttons = Qt::LeftButton;
        mouse(QEvent::MouseButtonPress, p);
    }
    void release(QPoint p) {
        buttons = Qt::NoButton;
        mouse(QEvent::MouseButtonRelease, p);
    }
    void move(QPoint p) { mouse(QEvent::MouseMove, p); }
    // The drag of the last stage, from (250, 100) to (260, 100): with the frame's unit 50 the
    // start point (1, 1) and the direction (0.2, 0).
    void dragDirection() {
        press({250, 100});
        move({255, 100});
        release({260, 100});
    }
    // Runs the pick; one that never ends would hang the test run, so after 20 s the process
    // ends with a message instead.
    void pickWithWatchdog() {
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            std::fprintf(stderr, "the pick did not end\n");
            std::_Exit(1);
        });
        watchdog.start(20000);
        pickStartPoint();
        watchdog.stop();
    }

    QWidget window;
    QPushButton* button = nullptr;
    platform::SurfaceControl* area = nullptr;
    Qt::MouseButtons buttons;
    int clicks = 0;
};

TEST_F(PickLoopTest, MouseEventsMakeTheWholePick) {
    int shapeDuringDrag = -1;
    bool frameShown = false;
    QTimer::singleShot(0, [&] {
        frameShown = rgbAt(area->surface(), 163, 120) == 0x373737;
        move({5, 5});                              // ends the settling
        QTest::mouseClick(button, Qt::LeftButton); // taken by the pick: no click
        press({237, 150});                         // grabs the border (unit 37)
        move({245, 150});
        move({250, 150});
        release({250, 150}); // unit 50
        // The click's release blinks the corners for 400 ms; what follows waits for it.
        QTimer::singleShot(600, [&] {
            move({30, 30}); // the pointer sweeps
            QTimer::singleShot(200, [&] {
                const QCursor* c = QGuiApplication::overrideCursor();
                shapeDuringDrag = c ? c->shape() : -1;
                dragDirection();
            });
        });
    });
    pickWithWatchdog();

    EXPECT_TRUE(frameShown);
    EXPECT_EQ(shapeDuringDrag, Qt::BitmapCursor);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(AppState.pickerUnit, 50);
    EXPECT_FLOAT_EQ(AppState.startPoint.x, 1);
    EXPECT_FLOAT_EQ(AppState.startPoint.y, 1);
    EXPECT_FLOAT_EQ(AppState.startDirection.x, 0.2f);
    EXPECT_FLOAT_EQ(AppState.startDirection.y, 0);
    // The frame with unit 50 stays; the band is gone.
    EXPECT_EQ(rgbAt(area->surface(), 150, 120), 0x373737u);
    EXPECT_EQ(rgbAt(area->surface(), 252, 100), 0xffffffu);
    // The pointer shape is the program's own again, and the widgets get their input back.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

// With the pointer still, the corners blink on the timer while the scale drag is awaited, and
// the window's title says what to do at each stage, then comes back.
TEST_F(PickLoopTest, AStillPointerSeesTheCornersBlinkAndTheTitleSaysWhatToDo) {
    window.setWindowTitle("TRAZOLA");
    const QString scaleTitle =
        QString::fromUtf8("TRAZOLA — arrastre el borde del cuadrado para fijar la escala");
    const QString directionTitle = QString::fromUtf8(
        "TRAZOLA — pulse y arrastre desde el punto inicial en la dirección de la curva");

    // The X mark beyond the top-left corner (163, 113) of the square.
    const QRect corner(163 - 4 - 2, 113 - 4 - 2, 5, 5);
    bool blinked = false, blinkedAgain = false;
    QString titleAtScale, titleAtDirection;
    QTimer::singleShot(0, [&] {
        titleAtScale = window.windowTitle();
        const QImage still = area->surface().image().copy(corner);
        blinked =
            QTest::qWaitFor([&] { return area->surface().image().copy(corner) != still; }, 500);
        // And again, later, once the marks are gone.
        const bool gone =
            QTest::qWaitFor([&] { return area->surface().image().copy(corner) == still; }, 1000);
        blinkedAgain =
            gone &&
            QTest::qWaitFor([&] { return area->surface().image().copy(corner) != still; }, 1000);
        // The move that ends the settling waits for the blink; the marks go before it.
        (void)QTest::qWaitFor([&] { return area->surface().image().copy(corner) == still; }, 1000);
        move({5, 5}); // ends the settling
        press({237, 150});
        move({250, 150});
        release({250, 150});
        QTimer::singleShot(0, [&] {
            // The release is handled after the border's short pause.
            if (QTest::qWaitFor([&] { return window.windowTitle() == directionTitle; }, 5000))
                titleAtDirection = window.windowTitle();
            dragDirection();
        });
    });
    pickWithWatchdog();

    EXPECT_TRUE(blinked);
    EXPECT_TRUE(blinkedAgain);
    EXPECT_EQ(titleAtScale, scaleTitle);
    EXPECT_EQ(titleAtDirection, directionTitle);
    EXPECT_EQ(window.windowTitle(), "TRAZOLA");
    EXPECT_EQ(AppState.pickerUnit, 50);
    EXPECT_FLOAT_EQ(AppState.startPoint.x, 1);
}

} // namespace
