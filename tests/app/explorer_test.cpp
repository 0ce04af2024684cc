// The exploring as the dialog owns it: the title follows every change of the view with the
// pointer still, goes plain when a menu or a dialog takes the pointer away, never shows more
// digits than the extended reals tell apart; the windows beside the main one are told of every
// change of the view, the point and the curve.
#include "main_fixture.h"
#include "picture_menu.h"

#include "app/explorer.h"
#include "app/notify.h"
#include "app/rescaledialog.h"
#include "view/fit/navigate.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <cstdio>

namespace Main = ControlId::Main;

namespace {

class ExplorerTest : public MainDialogFixture {
  protected:
    void SetUp() override {
        MainDialogFixture::SetUp();
        ASSERT_TRUE(showActive());
        listenForChanges(&listener, [this](Change c) { heard.push_back(c); });
    }
    QWidget* area() { return AppState.drawArea; }
    QString title() { return main->window().windowTitle(); }
    void hover(QPoint at) {
        QCursor::setPos(area()->mapToGlobal(at));
        QMouseEvent e(QEvent::MouseMove, QPointF(at), QPointF(area()->mapToGlobal(at)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(area(), &e);
    }
    // The title's coordinates for the pointer at `at` in the view now in force.
    QString titleAt(QPoint at) {
        const Vec2 w = planeWorldPoint(at.x(), at.y());
        const int d = planeCoordinateDecimals(area()->devicePixelRatioF());
        return QStringLiteral("TRAZOLA — x = %1  y = %2")
            .arg(titleNumber(w.x, d), titleNumber(w.y, d));
    }
    void circle() {
        enterUnitCircle();
        AppState.activeDialog = &main->window();
        ASSERT_TRUE(AppState.curveDrawn);
    }
    QObject listener;
    std::vector<Change> heard;
};

} // namespace

// After a change of the view with the pointer still, the title shows the point now under it.
TEST_F(ExplorerTest, TheTitleFollowsTheViewWithAStillPointer) {
    circle();
    const QPoint at(150, 120);
    struct Step {
        const char* what;
        std::function<void()> act;
    } steps[] = {
        {"Ctrl++", [&] { QTest::keyClick(&main->window(), Qt::Key_Plus, Qt::ControlModifier); }},
        {"Ctrl+-", [&] { QTest::keyClick(&main->window(), Qt::Key_Minus, Qt::ControlModifier); }},
        {"Ctrl++ again",
         [&] { QTest::keyClick(&main->window(), Qt::Key_Plus, Qt::ControlModifier); }},
        {"Ctrl+0", [&] { QTest::keyClick(&main->window(), Qt::Key_0, Qt::ControlModifier); }},
    };
    hover(at);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const QString before = title();
        s.act();
        EXPECT_NE(title(), before);
        EXPECT_EQ(title(), titleAt(at));
    }
}

TEST_F(ExplorerTest, TheTitleFollowsReescalaWithAStillPointer) {
    circle();
    const QPoint at(140, 300);
    hover(at);
    const QString before = title();
    QTimer::singleShot(0, [] {
        auto* d = dynamic_cast<platform::Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->setControlText(ControlId::Rescale::kFactor, "2");
        d->command(ControlId::Rescale::kAccept);
    });
    main->window().command(Main::kRescale);
    QTest::qWait(20);
    EXPECT_NE(title(), before);
    EXPECT_EQ(title(), titleAt(at));
}

// The pointer over the area opens its menu, leaves the window, and the menu closes: the title
// has no coordinates, as the pointer is over no point of the picture.
TEST_F(ExplorerTest, TheTitleIsPlainAfterAMenuWhenThePointerIsElsewhere) {
    circle();
    const QPoint at(100, 100);
    hover(at);
    ASSERT_NE(title(), "TRAZOLA");
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, area()->mapToGlobal(at));
    QApplication::sendEvent(area(), &e);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(title(), "TRAZOLA"); // the menu has the pointer
    QCursor::setPos(main->window().mapToGlobal(QPoint(main->window().width() + 50, 10)));
    menu->close();
    QTest::qWait(20);
    EXPECT_EQ(title(), "TRAZOLA");
    // Back over the area with the menu closed, the coordinates come back there.
    QContextMenuEvent again(QContextMenuEvent::Mouse, at, area()->mapToGlobal(at));
    QApplication::sendEvent(area(), &again);
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QCursor::setPos(area()->mapToGlobal(at));
    menu->close();
    QTest::qWait(20);
    EXPECT_EQ(title(), titleAt(at));
}

// While a dialog is open over the window the title has no coordinates, and after it they come
// back only where the pointer is over the area.
TEST_F(ExplorerTest, TheTitleIsPlainDuringADialogAndFollowsThePointerAfterIt) {
    circle();
    const QPoint at(160, 200);
    hover(at);
    ASSERT_NE(title(), "TRAZOLA");
    QString during;
    QTimer::singleShot(0, [&] {
        during = title();
        QCursor::setPos(main->window().mapToGlobal(QPoint(-60, -60)));
        if (auto* d = dynamic_cast<platform::Dialog*>(QApplication::activeModalWidget()))
            d->command(ControlId::Rescale::kCancel);
    });
    main->window().command(Main::kRescale);
    EXPECT_EQ(during, "TRAZOLA");
    QTest::qWait(20);
    EXPECT_EQ(title(), "TRAZOLA"); // the pointer left while the dialog was open
}

// The window system does not always tell the area that the pointer left (a dialog closed under
// it, no window manager): the title still goes plain once the pointer is elsewhere.
TEST_F(ExplorerTest, TheTitleIsPlainOnceThePointerIsElsewhereWithoutALeave) {
    circle();
    hover(QPoint(120, 140));
    ASSERT_NE(title(), "TRAZOLA");
    QCursor::setPos(main->window().mapToGlobal(QPoint(main->window().width() + 40, 5)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return title() == "TRAZOLA"; }, 3000));
    // Over the area again, the coordinates stay while it is there.
    hover(QPoint(120, 140));
    QTest::qWait(400);
    EXPECT_EQ(title(), titleAt(QPoint(120, 140)));
}

TEST_F(ExplorerTest, TheWindowsAreToldOfTheViewThePointAndTheCurve) {
    circle();
    EXPECT_EQ(heard, std::vector{Change::Curve});
    struct Step {
        const char* what;
        std::function<void()> act;
        Change told;
    } steps[] = {
        {"a zoom", [&] { main->zoomPicture(2, QPointF(100, 100)); }, Change::View},
        {"Vista inicial", [&] { main->showInitialView(); }, Change::View},
        {"a pan",
         [&] {
             QTest::mousePress(area(), Qt::LeftButton, {}, QPoint(100, 100));
             QTest::mouseMove(area(), QPoint(130, 110));
             QTest::mouseRelease(area(), Qt::LeftButton, {}, QPoint(130, 110));
         },
         Change::View},
    };
    for (const Step& s : steps) {
        heard.clear();
        s.act();
        EXPECT_NE(std::find(heard.begin(), heard.end(), s.told), heard.end()) << s.what;
    }
    // Every step of the point, and the end of the scroll action.
    heard.clear();
    main->scroll(kLineDown);
    main->scroll(kLineDown);
    EXPECT_EQ(heard, (std::vector{Change::Point, Change::Point}));
    main->scroll(kEndScroll);
    EXPECT_EQ(heard, (std::vector{Change::Point, Change::Point, Change::Point}));
}

// A number of the title never has more than 20 significant digits: past them the fixed point
// gives way to scientific notation with 20.
TEST(TitleNumber, AtMostTwentySignificantDigits) {
    struct Row {
        Extended v;
        int decimals;
        const char* shown;
    } rows[] = {
        {1.25L, 2, "1.25"},
        {-0.5L, 2, "\u22120.50"},
        {0.000123456L, 12, "0.000123456000"},
        {123456.0L, 14, "123456.00000000000000"},     // 20 digits: still fixed
        {123456.0L, 15, "1.2345600000000000000e+05"}, // 21: scientific
        {-1.0L / 3, 25, "\u22123.3333333333333333334e\u221201"},
        {1e-30L, 40, "0.0000000000000000000000000000010000000000"}, // 11 significant
    };
    for (const Row& r : rows) {
        const QString got = titleNumber(r.v, r.decimals);
        EXPECT_EQ(got, QString::fromUtf8(r.shown)) << r.decimals;
        int digits = 0;
        bool started = false;
        for (QChar c : got.section(QLatin1Char('e'), 0, 0))
            if (c.isDigit() && (started || c != QLatin1Char('0'))) {
                started = true;
                ++digits;
            }
        EXPECT_LE(digits, 20) << got.toStdString();
    }
}
