// The window "Parámetros": its rows, the steps of its sliders and fields, the refused values
// shown in its status line without a box, the construction of the steps gone when the slider
// is let go, the steps merged while one is computed, the play of a parameter, and "Aceptar"
// computing with the values in force.
#include "main_fixture.h"

#include "app/commands.h"
#include "app/parameters.h"
#include "app/parameterwindow.h"
#include "files/files.h"
#include "platform/surface.h"
#include "store/store.h"
#include "view/drawing.h"
#include "view/planeview.h"
#include "view/spaceview.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

#include <filesystem>

namespace {

namespace Id = ControlId::Main;

// The bytes of the plane samples of the curve shown.
std::string storeBytes() {
    std::string bytes;
    for (int i = 0; i <= SampleStore.planeCount; ++i)
        bytes.append(reinterpret_cast<const char*>(&planeSampleAt(i)), sizeof(PlaneSample));
    return bytes;
}

class ParameterWindowTest : public MainDialogFixture {
  protected:
    void TearDown() override {
        if (ParameterWindow* w = parameterWindow()) delete w;
        MainDialogFixture::TearDown();
    }
    // Computes the plane curve (x(t), y(t)), t from 0 to 6.3, through its entry dialog.
    void enterCurve(const char* x, const char* y, const char* upper = "6.3") {
        AppState.formulaText[1] = x;
        AppState.formulaText[2] = y;
        platform::Dialog entry(platform::dialogTemplate("FParam3D"), &main->window());
        ParamEntryDialog proc;
        entry.start(&proc);
        entry.setControlText(ControlId::Param::kUpperLimit, upper);
        entry.command(ControlId::Param::kAccept);
        AppState.activeDialog = &main->window();
    }
    ParameterWindow* open() {
        QAction* a = main->commands().action(QString::fromUtf8("&Parámetros…"));
        EXPECT_NE(a, nullptr);
        if (a) a->trigger();
        return parameterWindow();
    }
    QImage picture() const { return AppState.drawDC->image().copy(); }
    // The picture of the curve now in the store, drawn afresh in the view in force.
    QImage freshPicture() const {
        const QImage before = picture();
        if (isPlaneKind(AppState.shownKind))
            drawPlaneView();
        else
            drawSpaceView();
        const QImage fresh = picture();
        AppState.drawDC->image() = before;
        return fresh;
    }
    std::string readout(int id) const { return main->window().controlText(id); }
};

TEST_F(ParameterWindowTest, OpensBesideTheMainWindowWithARowForEachParameterUsed) {
    enterCurve("p*cos(t)", "r*sin(t)");
    ASSERT_TRUE(AppState.curveDrawn);
    EXPECT_TRUE(AppState.parameters[0].used);
    EXPECT_FALSE(AppState.parameters[1].used);
    EXPECT_TRUE(AppState.parameters[2].used);
    ASSERT_TRUE(showActive());
    ParameterWindow* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Parámetros"));
    EXPECT_FALSE(w->isModal());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_NE(w->slider(0), nullptr);
    EXPECT_EQ(w->slider(1), nullptr);
    EXPECT_NE(w->slider(2), nullptr);
    EXPECT_EQ(w->slider(0)->maximum() - w->slider(0)->minimum(), 200);
    // A new parameter: 1 in 0..2, the thumb in the middle.
    EXPECT_EQ(w->valueField(0)->text(), "1");
    EXPECT_EQ(w->minField(0)->text(), "0");
    EXPECT_EQ(w->maxField(0)->text(), "2");
    EXPECT_EQ(w->slider(0)->value(), 100);
    // The focus in the first value field, its text selected.
    EXPECT_EQ(w->focusWidget(), w->valueField(0));
    EXPECT_EQ(w->valueField(0)->selectedText(), "1");
    // Not over the main window, where the screen has room beside it.
    const QRect room = main->window().screen()->availableGeometry();
    if (room.width() >= main->window().frameGeometry().width() + w->frameGeometry().width()) {
        EXPECT_FALSE(w->frameGeometry().intersects(main->window().frameGeometry()));
    }
}

TEST_F(ParameterWindowTest, KeysStepTheSliderAndATypedValueWidensTheRange) {
    enterCurve("p*cos(t)", "sin(t)");
    ParameterWindow* w = open();
    ASSERT_NE(w, nullptr);
    w->slider(0)->setFocus();
    QTest::keyClick(w->slider(0), Qt::Key_Right);
    EXPECT_EQ(w->slider(0)->value(), 101);
    QTest::keyClick(w->slider(0), Qt::Key_PageUp);
    EXPECT_EQ(w->slider(0)->value(), 111);
    QCoreApplication::processEvents();
    EXPECT_EQ(AppState.parameters[0].value, 0 + 2.0L * 111 / 200);
    EXPECT_EQ(w->valueField(0)->text(), "1.11");

    // The curve drawn is the one of p = 1.11, in the view in force.
    const std::string stepped = storeBytes();
    setParameterValue(0, 1.12L);
    ASSERT_EQ(recomputeCurveShown(), kNoError);
    EXPECT_NE(storeBytes(), stepped);
    setParameterValue(0, 2.0L * 111 / 200);
    ASSERT_EQ(recomputeCurveShown(), kNoError);
    EXPECT_EQ(storeBytes(), stepped);

    enterCurve("p*cos(t)", "sin(t)");
    w->valueField(0)->setText("5");
    QTest::keyClick(w->valueField(0), Qt::Key_Return);
    EXPECT_EQ(AppState.parameters[0].value, 5);
    EXPECT_EQ(AppState.parameters[0].max, 5);
    EXPECT_EQ(w->maxField(0)->text(), "5");
    EXPECT_EQ(w->slider(0)->value(), 200);
    w->valueField(0)->setText("-1");
    QTest::keyClick(w->valueField(0), Qt::Key_Return);
    EXPECT_EQ(AppState.parameters[0].min, -1);
    EXPECT_EQ(w->slider(0)->value(), 0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ParameterWindowTest, ARefusedValueShowsNoBoxButItsReasonAndTheNextGoodValueDraws) {
    enterCurve("cos(t)", "p*sin(t)");
    ASSERT_TRUE(AppState.curveDrawn);
    ParameterWindow* w = open();
    ASSERT_NE(w, nullptr);
    w->maxField(0)->setText("100");
    QTest::keyClick(w->maxField(0), Qt::Key_Return);
    const QImage good = picture();

    // p = 100: a hundred times higher than wide.
    w->slider(0)->setValue(200);
    QCoreApplication::processEvents();
    EXPECT_TRUE(boxes.empty()) << lastBoxText().toStdString();
    EXPECT_TRUE(sounds.empty());
    EXPECT_FALSE(AppState.curveDrawn);
    EXPECT_EQ(w->statusText().toStdString(), parameterErrorText(kDisproportionate));
    EXPECT_FALSE(w->statusText().isEmpty());
    const QImage refused = picture();
    selectPen(Colour::Black);
    clearDrawArea();
    const QImage blank = picture();
    EXPECT_TRUE(refused == blank) << "a refused curve leaves the field empty";

    // Back to p = 1 (step 2 of 0..100): drawn again, as before once the key is let go.
    w->slider(0)->setValue(2);
    QCoreApplication::processEvents();
    QTest::keyRelease(w->slider(0), Qt::Key_Left);
    EXPECT_TRUE(AppState.curveDrawn);
    EXPECT_TRUE(w->statusText().isEmpty());
    EXPECT_FALSE(picture() == blank);
    EXPECT_TRUE(picture() == good);
    // Overflows refused the same way: from p = 1 on, t^2000(p - 1) is too large where t > e.
    setParameterValue(0, 1);
    enterCurve("cos(t)+0*t^((p-1)*2000)", "sin(t)");
    ASSERT_TRUE(boxes.empty()) << lastBoxText().toStdString();
    w = parameterWindow();
    ASSERT_NE(w->slider(0), nullptr);
    w->slider(0)->setValue(150);
    QCoreApplication::processEvents();
    EXPECT_TRUE(boxes.empty()) << lastBoxText().toStdString();
    EXPECT_EQ(w->statusText().toStdString(), parameterErrorText(kTooManyOverflows));
    w->slider(0)->setValue(2); // p = 1
    QCoreApplication::processEvents();
    EXPECT_TRUE(AppState.curveDrawn);
    EXPECT_TRUE(w->statusText().isEmpty());
}

TEST_F(ParameterWindowTest, AStepDrawsTheConstructionAndLettingGoLeavesTheExactPicture) {
    struct Case {
        CurveKind kind;
        ConstructionKind construction;
        const char *x, *y, *z;
    };
    const Case cases[] = {
        {kPlaneParametric, kEvolute, "p*cos(t)", "sin(t)", ""},
        {kPlaneParametric, kInvolute, "p*cos(t)", "sin(t)", ""},
        {kPlaneParametric, kFrenetFrame, "p*cos(t)", "sin(t)", ""},
        {kSpaceParametric, kFrenetFrame, "p*cos(t)", "sin(t)", "t/5"},
        {kSpaceParametric, kSphereCentres, "p*cos(t)", "sin(t)", "t/5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " with construction " +
                     std::to_string(c.construction));
        main->command(c.kind);
        AppState.parameters[0] = {true, 1, 0, 2}; // the thumb in the middle again
        if (c.kind == kPlaneParametric) {
            enterCurve(c.x, c.y);
        } else {
            AppState.formulaText = {"", c.x, c.y, c.z};
            platform::Dialog entry(platform::dialogTemplate("FParam3D"), &main->window());
            ParamEntryDialog proc;
            entry.start(&proc);
            entry.setControlText(ControlId::Param::kUpperLimit, "12");
            entry.command(ControlId::Param::kAccept);
            AppState.activeDialog = &main->window();
        }
        ASSERT_TRUE(AppState.curveDrawn);
        main->command(c.construction);
        AppState.scrollPos = 60;
        ParameterWindow* w = open();
        ASSERT_NE(w, nullptr);
        ASSERT_NE(w->slider(0), nullptr);
        const QImage before = picture();
        QTest::mousePress(w->slider(0), Qt::LeftButton, {}, w->slider(0)->rect().center());
        ASSERT_TRUE(w->slider(0)->isSliderDown());
        w->slider(0)->setSliderPosition(w->slider(0)->value() + 40);
        QCoreApplication::processEvents();
        // The marks and the readouts of the point at the scrollbar's position.
        EXPECT_TRUE(AppState.movingMarksShown || AppState.centreMarkShown);
        EXPECT_FALSE(readout(Id::kCurValue).empty());
        // The involute's string starts at the point of the step's own start: it has no length.
        if (c.construction != kInvolute) {
            EXPECT_FALSE(picture() == freshPicture());
        }
        QTest::mouseRelease(w->slider(0), Qt::LeftButton, {}, w->slider(0)->rect().center());
        QCoreApplication::processEvents();
        EXPECT_FALSE(AppState.movingMarksShown);
        EXPECT_TRUE(readout(Id::kCurValue).empty());
        EXPECT_TRUE(readout(Id::kTValue).empty());
        EXPECT_TRUE(picture() == freshPicture()) << "the marks are gone, the curve is exact";
        EXPECT_FALSE(picture() == before) << "another curve";
        EXPECT_TRUE(boxes.empty());
    }
}

// A parameter step draws the construction at the point the thumb selects and does not move
// that point: the involute, whose first step of a scroll action re-expresses the position on
// the samples' scale, leaves it where the thumb stands through every step of a drag, of the
// keys and of the play, and after the slider is let go.
TEST_F(ParameterWindowTest, StepsWithTheInvoluteLeaveThePointUnderTheThumb) {
    enterCurve("p*cos(t)", "sin(t)");
    main->command(Id::kFrenetFrame);
    main->scroll(kThumbPosition, 89);
    main->scroll(kEndScroll);
    ASSERT_EQ(AppState.scrollPos, 166);
    main->command(Id::kInvolute);
    const QScrollBar* bar = main->window().controlAs<QScrollBar>(Id::kScrollBar);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->value(), 89);
    ParameterWindow* w = open();
    ASSERT_NE(w, nullptr);
    QSlider* s = w->slider(0);
    ASSERT_NE(s, nullptr);
    auto pointUnderTheThumb = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(AppState.scrollPos, 166);
        EXPECT_EQ(bar->value(), 89);
        EXPECT_EQ(bar->value(), 255 - AppState.scrollPos);
    };
    QTest::mousePress(s, Qt::LeftButton, {}, s->rect().center());
    for (int k = 0; k < 4; ++k) {
        s->setSliderPosition(s->value() + 10);
        QCoreApplication::processEvents();
        EXPECT_TRUE(AppState.movingMarksShown);
        pointUnderTheThumb("a step of the drag");
    }
    QTest::mouseRelease(s, Qt::LeftButton, {}, s->rect().center());
    QCoreApplication::processEvents();
    EXPECT_FALSE(AppState.movingMarksShown);
    pointUnderTheThumb("the slider let go");
    s->setFocus();
    for (Qt::Key k : {Qt::Key_Left, Qt::Key_PageUp, Qt::Key_Right}) {
        QTest::keyClick(s, k);
        QCoreApplication::processEvents();
        pointUnderTheThumb("a key step");
    }
    w->setPlayLength(1);
    QTest::mouseClick(w->playButton(), Qt::LeftButton);
    QTRY_VERIFY(!w->playing());
    pointUnderTheThumb("the play");
    EXPECT_TRUE(readout(Id::kCurValue).empty());
    EXPECT_TRUE(picture() == freshPicture());
}

// A click on the groove beside the handle steps by a page; letting go ends the steps as
// letting go of the handle does.
TEST_F(ParameterWindowTest, AClickBesideTheHandleStepsAndLettingGoEndsTheSteps) {
    enterCurve("p*cos(t)", "sin(t)");
    main->command(Id::kEvolute);
    AppState.scrollPos = 60;
    ParameterWindow* w = open();
    ASSERT_NE(w, nullptr);
    QSlider* s = w->slider(0);
    const QPoint nearEnd(s->width() - 3, s->height() / 2);
    QTest::mousePress(s, Qt::LeftButton, {}, nearEnd);
    QCoreApplication::processEvents();
    EXPECT_FALSE(s->isSliderDown());
    EXPECT_GT(s->value(), 100);
    EXPECT_TRUE(AppState.movingMarksShown);
    QTest::mouseRelease(s, Qt::LeftButton, {}, nearEnd);
    QCoreApplication::processEvents();
    EXPECT_FALSE(AppState.movingMarksShown);
    EXPECT_TRUE(readout(Id::kCurValue).empty());
    EXPECT_TRUE(picture() == freshPicture());
}

TEST_F(ParameterWindowTest, StepsArrivingWhileOneIsComputedAreMerged) {
    // A slow curve: the most samples, a costly formula.
    enterCurve("cos(t)*(1+p*sin(40*t)^2)+atan(t^3*p)", "sin(t)*(1+p*cos(40*t)^2)", "62.8");
    ParameterWindow* w = open();
    ASSERT_NE(w, nullptr);
    const std::int64_t before = w->computations();
    for (int v = 101; v <= 150; ++v)
        w->slider(0)->setValue(v); // as the events of a fast drag arrive, no loop in between
    EXPECT_EQ(w->computations(), before);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->computations(), before + 1) << "only the latest value is computed";
    EXPECT_EQ(AppState.parameters[0].value, 2.0L * 150 / 200);
    // The curve is the one of the latest value, not of the first.
    const std::string shown = storeBytes();
    ASSERT_EQ(recomputeCurveShown(), kNoError);
    EXPECT_EQ(storeBytes(), shown);
    setParameterValue(0, 2.0L * 101 / 200);
    ASSERT_EQ(recomputeCurveShown(), kNoError);
    EXPECT_NE(storeBytes(), shown);
}

TEST_F(ParameterWindowTest, PlayRunsFromMinToMaxAndAKeyStopsIt) {
    enterCurve("p*cos(t)", "sin(t)");
    main->command(Id::kFrenetFrame);
    ParameterWindow* w = open();
    ASSERT_NE(w, nullptr);
    w->setPlayLength(200);
    w->valueField(0)->setFocus();
    QTest::mouseClick(w->playButton(), Qt::LeftButton);
    EXPECT_TRUE(w->playing());
    QTest::qWait(400);
    EXPECT_FALSE(w->playing());
    EXPECT_EQ(AppState.parameters[0].value, 2);
    EXPECT_GT(w->computations(), 3);
    EXPECT_FALSE(AppState.movingMarksShown) << "the end of the play takes the marks away";
    EXPECT_EQ(picture(), freshPicture());

    w->setPlayLength(60000);
    QTest::mouseClick(w->playButton(), Qt::LeftButton);
    EXPECT_TRUE(w->playing());
    QTest::qWait(50);
    QTest::keyClick(w->valueField(0), Qt::Key_A);
    EXPECT_FALSE(w->playing());
    EXPECT_LT(AppState.parameters[0].value, 1);
    EXPECT_FALSE(AppState.movingMarksShown);
    EXPECT_EQ(w->valueField(0)->text().toStdString().find('a'), std::string::npos)
        << "the key that stops the play does nothing else";
}

TEST_F(ParameterWindowTest, AceptarComputesWithTheValuesInForce) {
    enterCurve("p*cos(t)", "q*sin(t)");
    ParameterWindow* w = open();
    ASSERT_NE(w, nullptr);
    w->valueField(1)->setText("0.25");
    QTest::keyClick(w->valueField(1), Qt::Key_Return);
    enterCurve("p*cos(t)", "q*sin(t)+t"); // Aceptar again, with another y(t)
    EXPECT_EQ(AppState.parameters[1].value, 0.25L);
    ASSERT_NE(w->valueField(1), nullptr) << "the rows follow the curve shown";
    EXPECT_EQ(w->valueField(1)->text(), "0.25");
    std::string withParameters;
    for (int i = 0; i <= SampleStore.planeCount; ++i)
        withParameters.append(reinterpret_cast<const char*>(&planeSampleAt(i)),
                              sizeof(PlaneSample));
    enterCurve("cos(t)", "0.25*sin(t)+t");
    std::string typed;
    for (int i = 0; i <= SampleStore.planeCount; ++i)
        typed.append(reinterpret_cast<const char*>(&planeSampleAt(i)), sizeof(PlaneSample));
    EXPECT_EQ(withParameters, typed);
    // A curve without parameters: no rows.
    EXPECT_EQ(w->slider(0), nullptr);
    EXPECT_EQ(w->slider(1), nullptr);
    EXPECT_FALSE(w->playButton()->isEnabled());
}

TEST_F(ParameterWindowTest, ALoadedCurveWithParametersStepsFromItsTexts) {
    const auto dir = std::filesystem::temp_directory_path() / "trazola-parameter-window";
    std::filesystem::create_directories(dir);
    // Limits a single holds, so that the loaded curve has the typed ones.
    enterCurve("p*cos(t)", "sin(t)", "6.25");
    setParameterValue(0, 1.5L);
    ASSERT_EQ(recomputeCurveShown(), kNoError);
    ASSERT_TRUE(saveCurve((dir / "curva").string()));
    enterCurve("t", "t^2"); // another curve compiled
    ASSERT_TRUE(main->loadNamed((dir / "curva.tzl").string()));
    std::filesystem::remove_all(dir);
    EXPECT_EQ(AppState.parameters[0].value, 1.5L);
    ParameterWindow* w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->slider(0), nullptr);
    w->slider(0)->setValue(200);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->statusText().isEmpty());
    EXPECT_TRUE(AppState.curveDrawn);
    const std::string stepped = storeBytes();
    enterCurve("2*cos(t)", "sin(t)", "6.25");
    EXPECT_EQ(storeBytes(), stepped) << "the loaded curve stepped to p = 2";
    EXPECT_TRUE(boxes.empty()) << lastBoxText().toStdString();
}

} // namespace
