// "Grabar" and "Cargar" through the file chooser: the chooser's set-up, a save and a load
// through the real chooser, cancelling, error 21, and AppState.curveDrawn set only by a load
// that succeeds.
#include "main_fixture.h"

#include "app/filechooser.h"
#include "files/files.h"
#include "files/files_fixture.h"
#include "platform/text.h"
#include "platform/translations.h"
#include "state/errors.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {

namespace Id = ControlId::Main;
namespace fs = std::filesystem;

class FileChooserTest : public MainDialogFixture {
  protected:
    void SetUp() override {
        MainDialogFixture::SetUp();
        std::string tmpl = (fs::temp_directory_path() / "trazola-chooser-XXXXXX");
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        setFileChooserRunner({});
        fs::remove_all(dir);
        MainDialogFixture::TearDown();
    }
    // The chooser answers `name` (or is cancelled without one) and counts its openings.
    void answer(std::optional<std::string> name) {
        setFileChooserRunner([this, name](ChooserPurpose p) {
            purposes.push_back(p);
            return name;
        });
    }
    QString errorBox(int code) const { return platform::fromWin1252(errorText(code)); }

    fs::path dir;
    std::vector<ChooserPurpose> purposes;
};

TEST_F(FileChooserTest, QtsOwnDialogInTheCurrentDirectoryWithTheFilter) {
    for (ChooserPurpose p : {ChooserPurpose::Save, ChooserPurpose::Load}) {
        const auto chooser = makeFileChooser(p, &main->window());
        EXPECT_EQ(chooser->windowTitle(), "Ficheros");
        EXPECT_EQ(chooser->nameFilters(), QStringList{"*.tzl"});
        EXPECT_EQ(chooser->directory().absolutePath(), QDir::currentPath());
        EXPECT_TRUE(chooser->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_FALSE(chooser->testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(chooser->acceptMode(),
                  p == ChooserPurpose::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    }
    EXPECT_EQ(makeFileChooser(ChooserPurpose::Save, nullptr)->defaultSuffix(), "tzl");
}

// Types `name` into the chooser that the next command opens and presses Enter.
void typeIntoChooser(const QString& name) {
    QTimer::singleShot(0, [name] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr) << "no file chooser";
        auto* field = chooser->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(field, nullptr);
        field->setText(name); // typed: keyClicks takes only ASCII
        QTest::keyClick(field, Qt::Key_Return);
    });
}

TEST_F(FileChooserTest, SaveAndLoadThroughTheRealChooser) {
    filetest::showCurveOfKind(kSpaceParametric, 40);
    const QImage picture = AppState.drawDC->image().copy();
    // A name typed with capitals and a space, in a directory with a '.' in its name.
    const fs::path folder = dir / "curvas.v2";
    fs::create_directory(folder);
    const QString typed = QString::fromStdString((folder / "Hélice Roja").string());
    typeIntoChooser(typed);
    main->command(Id::kSave);
    EXPECT_TRUE(boxes.empty()) << lastBoxText().toStdString();
    EXPECT_TRUE(fs::exists(folder / "Hélice Roja.tzl"));
    EXPECT_TRUE(fs::exists(folder / "Hélice Roja.~zl"));
    EXPECT_EQ(AppState.activeDialog, &main->window());

    // A plane curve is shown now; loading brings the space curve back as it was drawn.
    filetest::showCurveOfKind(kPlaneParametric, 40);
    AppState.curveDrawn = false;
    typeIntoChooser(typed);
    main->command(Id::kLoad);
    EXPECT_TRUE(boxes.empty()) << lastBoxText().toStdString();
    EXPECT_TRUE(AppState.curveDrawn);
    EXPECT_EQ(AppState.shownKind, kSpaceParametric);
    EXPECT_TRUE(AppState.drawDC->image() == picture);
    EXPECT_TRUE(main->window().isChecked(Id::kSpaceParametric));
    EXPECT_EQ(main->window().controlText(Id::kFrenetFrame), "Triedro de Frenet");
    EXPECT_TRUE(main->window().isControlEnabled(Id::kSphereCentres));
    EXPECT_EQ(AppState.activeDialog, &main->window());
}

TEST_F(FileChooserTest, GrabarWithoutACurveShowsError21AndNoChooser) {
    answer(std::nullopt);
    main->command(Id::kSave);
    EXPECT_TRUE(purposes.empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, errorBox(kNoCurveToSave));
}

TEST_F(FileChooserTest, CancellingTheChooserDoesNothing) {
    filetest::showCurveOfKind(kPlaneParametric, 40);
    answer(std::nullopt);
    main->window().control(Id::kQuit)->setFocus();
    main->command(Id::kSave);
    AppState.curveDrawn = false;
    main->command(Id::kLoad);
    EXPECT_EQ(purposes, (std::vector{ChooserPurpose::Save, ChooserPurpose::Load}));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_FALSE(AppState.curveDrawn);
    EXPECT_EQ(main->window().focusWidget(), main->window().control(Id::kScrollBar));
    EXPECT_EQ(AppState.activeDialog, &main->window());
}

// A failed load leaves AppState.curveDrawn as it was, so nothing draws over a curve that is
// not there, and the kind selection and construction buttons stay as they are.
TEST_F(FileChooserTest, FailedLoadLeavesTheCurveFlagAndTheButtons) {
    filetest::showCurveOfKind(kPlaneParametric, 40);
    saveCurve((dir / "buena").string());
    fs::resize_file(dir / "buena.~zl", 40);
    AppState.curveDrawn = false;
    AppState.selectedKind = kSpaceImplicit;
    main->window().checkRadioButton(Id::kKindGroupFirst, Id::kKindGroupLast, kSpaceImplicit);
    for (const char* name : {"no-existe", "buena"}) {
        SCOPED_TRACE(name);
        answer((dir / name).string());
        boxes.clear();
        main->command(Id::kLoad);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text,
                  errorBox(std::string(name) == "buena" ? kWrongFile : kFileToLoadMissing));
        EXPECT_FALSE(AppState.curveDrawn);
        EXPECT_EQ(AppState.selectedKind, kSpaceImplicit);
        EXPECT_TRUE(main->window().isChecked(Id::kSpaceImplicit));
        EXPECT_TRUE(main->window().isControlEnabled(Id::kInvolute));
    }
}

} // namespace

namespace {

// The chooser's text in `column` on the row of `name`, once the folder is read, from what its
// views show.
QString shownInChooser(QFileDialog& chooser, const QString& name, int column) {
    QAbstractItemModel* model = chooser.proxyModel();
    if (!model) return {};
    QString text;
    const bool read = QTest::qWaitFor(
        [&] {
            const QModelIndex root = chooser.findChild<QAbstractItemView*>("treeView")->rootIndex();
            for (int r = 0; r < model->rowCount(root); ++r)
                if (model->index(r, 0, root).data().toString() == name) {
                    text = model->index(r, column, root).data().toString();
                    return !text.isEmpty();
                }
            return false;
        },
        5000);
    return read ? text : QString();
}

} // namespace

// The chooser's type names come from the MIME database in Spanish and its dates are Spanish,
// whatever the environment's language: a folder is a "Carpeta", December is "dic".
TEST_F(FileChooserTest, TypesAndDatesReadInSpanish) {
    ASSERT_TRUE(platform::installSpanishTranslation());
    fs::create_directory(dir / "curvas");
    const QString file = QString::fromStdString((dir / "a.tzl").string());
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.flush(); // before the time is set, or the write would set it again
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2026, 12, 25), QTime(16, 13)),
                                  QFileDevice::FileModificationTime));
    }
    const auto chooser = makeFileChooser(ChooserPurpose::Load, nullptr);
    chooser->setDirectory(QString::fromStdString(dir.string()));
    chooser->show();
    EXPECT_EQ(shownInChooser(*chooser, "curvas", 2), "Carpeta");
    EXPECT_EQ(shownInChooser(*chooser, "a.tzl", 3), "25 dic 2026 16:13");
    chooser->hide();
}
