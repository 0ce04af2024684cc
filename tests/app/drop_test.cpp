// Curve files dropped on the main window: always taken as a copy (or a link), never as a move,
// so the file manager never deletes the dropped pair; a name that is not UTF-8 is the file
// dropped.
#include "main_fixture.h"

#include "files/files.h"
#include "files/files_fixture.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

namespace {

namespace fs = std::filesystem;

class Drops : public WithTempFolder<MainDialogFixture> {
  protected:
    Drops() : WithTempFolder("trazola-drops") {}
    // Drags `url` over the window offering `offered` and proposing `proposed`, then drops it;
    // the actions the window took for the drag and for the drop (Qt::IgnoreAction when it
    // refused).
    std::pair<Qt::DropAction, Qt::DropAction> drop(const QUrl& url, Qt::DropActions offered,
                                                   Qt::DropAction proposed) {
        QMimeData data;
        data.setUrls({url});
        QWidget& window = main->window();
        const QPoint at(window.width() / 2, window.height() / 3);
        QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
        enter.setDropAction(proposed);
        QApplication::sendEvent(&window, &enter);
        QDropEvent dropped(QPointF(at), offered, &data, Qt::LeftButton, Qt::NoModifier);
        dropped.setDropAction(proposed);
        QApplication::sendEvent(&window, &dropped);
        return {enter.isAccepted() ? enter.dropAction() : Qt::IgnoreAction,
                dropped.isAccepted() ? dropped.dropAction() : Qt::IgnoreAction};
    }
};

TEST_F(Drops, ADropIsACopyOrALinkNeverAMove) {
    filetest::showCurveOfKind(kSpaceParametric, 40);
    ASSERT_TRUE(saveCurve((dir / "alabeada").string()));
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString((dir / "alabeada.tzl").string()));
    using Taken = std::pair<Qt::DropAction, Qt::DropAction>;
    EXPECT_EQ(drop(url, Qt::MoveAction | Qt::CopyAction, Qt::MoveAction),
              Taken(Qt::CopyAction, Qt::CopyAction));
    EXPECT_EQ(drop(url, Qt::MoveAction | Qt::LinkAction, Qt::MoveAction),
              Taken(Qt::LinkAction, Qt::LinkAction));
    EXPECT_EQ(drop(url, Qt::MoveAction, Qt::MoveAction),
              Taken(Qt::IgnoreAction, Qt::IgnoreAction));
    QCoreApplication::processEvents();
    EXPECT_TRUE(fs::exists(dir / "alabeada.tzl"));
    EXPECT_TRUE(fs::exists(dir / "alabeada.~zl"));
}

// "%FF.tzl" from the file manager is the file whose name has the byte 0xFF.
TEST_F(Drops, ANameThatIsNotUtf8IsTheFileDropped) {
    filetest::showCurveOfKind(kSpaceParametric, 40);
    ASSERT_TRUE(saveCurve((dir / "\xff").string()));
    ASSERT_TRUE(fs::exists(dir / "\xff.~zl"));
    filetest::showCurveOfKind(kPlaneParametric, 40);
    const QUrl url(QString::fromStdString("file://" + dir.string() + "/%FF.tzl"));
    ASSERT_TRUE(url.isLocalFile());
    EXPECT_EQ(drop(url, Qt::CopyAction, Qt::CopyAction).second, Qt::CopyAction);
    EXPECT_TRUE(QTest::qWaitFor([] { return AppState.shownKind == kSpaceParametric; }));
    EXPECT_TRUE(boxes.empty()) << lastBoxText().toStdString();
}

} // namespace
