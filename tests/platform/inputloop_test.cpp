#include "common/fixture.h"

#include "platform/dialog.h"
#include "platform/inputloop.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <vector>

using platform::CapturedInputLoop;
using platform::InputKind;
using platform::InputMessage;

namespace {

// A widget that counts its paint events.
class PaintCounter : public QWidget {
  public:
    int paints = 0;

  protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// A window with a button, an edit field and a painting widget, shown on the offscreen screen.
class InputLoopTest : public TrazolaTest {
  protected:
    void SetUp() override {
        TrazolaTest::SetUp();
        auto* layout = new QVBoxLayout(&window);
        button = new QPushButton("Aceptar", &window);
        edit = new QLineEdit(&window);
        canvas = new PaintCounter;
        canvas->setMinimumSize(100, 100);
        layout->addWidget(button);
        layout->addWidget(edit);
        layout->addWidget(canvas);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Runs a captured loop, calls `inside` from within it, then lets it run `ms` more
    // milliseconds before it ends.
    std::vector<InputMessage> runWith(const std::function<void()>& inside, int ms = 20) {
        std::vector<InputMessage> got;
        CapturedInputLoop loop([&](const InputMessage& m) { got.push_back(m); });
        loop.wakeAfter(0, [&] {
            EXPECT_TRUE(CapturedInputLoop::active());
            inside();
            loop.wakeAfter(ms, [&] { loop.quit(); });
        });
        loop.run();
        return got;
    }

    QWidget window;
    QPushButton* button = nullptr;
    QLineEdit* edit = nullptr;
    PaintCounter* canvas = nullptr;
    int clicks = 0;
};

TEST_F(InputLoopTest, MouseAndKeysReachOnlyTheLoop) {
    const QPoint at(5, 5);
    // A move to where the pointer already is sends nothing, and an earlier run of this test
    // leaves the pointer there: start from another point.
    QTest::mouseMove(canvas, QPoint(60, 60));
    const auto got = runWith([&] {
        QTest::mouseClick(button, Qt::LeftButton, {}, at);
        QTest::mouseMove(canvas, QPoint(20, 30));
        QTest::mouseClick(button, Qt::RightButton, {}, at);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A);
    });
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(edit->text().isEmpty());
    ASSERT_GE(got.size(), 7u);
    // (A move may come before the key press: the keyboard helper can move the pointer.)
    EXPECT_EQ(got[0].kind, InputKind::LeftPress);
    EXPECT_EQ(got[0].global, button->mapToGlobal(at));
    EXPECT_EQ(got[1].kind, InputKind::LeftRelease);
    bool sawCanvasMove = false;
    for (const InputMessage& m : got)
        if (m.kind == InputKind::Move && m.global == canvas->mapToGlobal(QPoint(20, 30)))
            sawCanvasMove = true;
    EXPECT_TRUE(sawCanvasMove);
    int others = 0;
    for (const InputMessage& m : got)
        if (m.kind == InputKind::Other) ++others;
    EXPECT_EQ(others, 4); // right press and release, key press and release

    // Once the loop has ended the widgets get their input again.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    QTest::keyClick(edit, Qt::Key_B);
    EXPECT_EQ(edit->text(), "b");
    EXPECT_FALSE(CapturedInputLoop::active());
}

TEST_F(InputLoopTest, DoubleClickCountsAsAPress) {
    // QTest's double click on a widget sends the second press only and leaves the button
    // down in its own record, where a later mouseMove would find it: the release ends it, as
    // the user's double click ends.
    const auto got = runWith([&] {
        QTest::mouseDClick(button, Qt::LeftButton);
        QTest::mouseRelease(button, Qt::LeftButton);
    });
    ASSERT_FALSE(got.empty());
    int presses = 0;
    for (const InputMessage& m : got)
        if (m.kind == InputKind::LeftPress) ++presses;
    EXPECT_GE(presses, 1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(InputLoopTest, PaintsAndTimersPassThrough) {
    int fired = 0;
    const int paintsBefore = canvas->paints;
    runWith(
        [&] {
            canvas->update();
            QTimer::singleShot(5, [&] { ++fired; });
        },
        50);
    EXPECT_GT(canvas->paints, paintsBefore);
    EXPECT_EQ(fired, 1);
}

TEST_F(InputLoopTest, ClosingAWindowDoesNothingWhileTheLoopRuns) {
    bool closed = true;
    runWith([&] { closed = window.close(); });
    EXPECT_FALSE(closed);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.close());
}

TEST_F(InputLoopTest, WakeUpComesNoEarlierThanAskedAndALaterRequestReplacesIt) {
    QElapsedTimer clock;
    qint64 wokeAt = -1;
    int first = 0;
    CapturedInputLoop loop([](const InputMessage&) {});
    clock.start();
    loop.wakeAfter(10, [&] { ++first; });
    loop.wakeAfter(30, [&] {
        wokeAt = clock.elapsed();
        loop.quit();
    });
    loop.run();
    EXPECT_EQ(first, 0);
    EXPECT_GE(wokeAt, 30);
}

TEST_F(InputLoopTest, QuitBeforeRunReturnsAtOnce) {
    CapturedInputLoop loop([](const InputMessage&) {});
    loop.quit();
    loop.run();
    EXPECT_FALSE(CapturedInputLoop::active());
}

// A dialog procedure that counts its repaints and close requests.
class CountingProcedure : public platform::DialogProcedure {
  public:
    int paints = 0, closes = 0;
    bool init() override { return true; }
    void command(int) override {}
    void paint() override { ++paints; }
    void closeRequested() override { ++closes; }
};

TEST_F(InputLoopTest, DialogKeepsItsPictureAndIgnoresItsFrameWhileTheLoopRuns) {
    CountingProcedure proc;
    platform::Dialog d(platform::dialogTemplate("about"), nullptr);
    d.start(&proc);
    runWith([&] {
        d.show();
        d.close();
    });
    EXPECT_EQ(proc.paints, 0);
    EXPECT_EQ(proc.closes, 0);
    EXPECT_TRUE(d.isVisible());
    d.hide();
    d.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return proc.paints > 0; }));
    EXPECT_EQ(proc.paints, 1);
}

} // namespace
