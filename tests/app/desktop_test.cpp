// The desktop ways in and out of the main window: the file and help entries of the drawing
// area's menu with their shortcuts, the recent curves and the remembered folder (across a
// restart), curve files dropped on the window, a curve named on the command line, and the
// export without a window.
#include "main_fixture.h"
#include "picture_menu.h"

#include "common/store_reset.h"

#include "app/dataexport.h"
#include "app/desktop.h"
#include "app/export.h"
#include "app/filechooser.h"
#include "app/help.h"
#include "app/picturesave.h"
#include "app/settings.h"
#include "app/startup.h"
#include "files/csvexport.h"
#include "files/files.h"
#include "files/files_fixture.h"
#include "platform/picture.h"
#include "platform/text.h"
#include "state/errors.h"

#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <sstream>

namespace {

namespace Id = ControlId::Main;
namespace fs = std::filesystem;

QSettings settingsStore() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "trazola", "trazola");
}

class DesktopTest : public MainDialogFixture {
  protected:
    void SetUp() override {
        settingsStore().clear();
        MainDialogFixture::SetUp();
        std::string tmpl = (fs::temp_directory_path() / "trazola-desktop-XXXXXX");
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        setFileChooserRunner({});
        if (QWidget* help = main ? main->window().findChild<QWidget*>("trazolaHelp") : nullptr)
            delete help;
        MainDialogFixture::TearDown();
        fs::remove_all(dir);
        settingsStore().clear();
    }
    // The chooser answers `name` (or is cancelled) and records what it was opened for.
    void answer(std::optional<std::string> name) {
        setFileChooserRunner([this, name](ChooserPurpose p) {
            purposes.push_back(p);
            return name;
        });
    }
    // Saves the curve shown through "Grabar" under `name` in this case's folder; the path.
    std::string saveAs(const std::string& name) {
        const std::string path = (dir / name).string();
        answer(path);
        main->command(Id::kSave);
        return path + ".tzl";
    }
    QMenu* openMenu() {
        auto* area = main->window().controlAs<platform::SurfaceControl>(Id::kDrawArea);
        menu.reset(platform::pictureMenu(*area, nullptr));
        return menu.get();
    }
    // The entry of the drawing area's menu with text `text`, or null.
    QAction* entry(const QString& text) {
        for (QAction* a : openMenu()->actions())
            if (entryText(a) == text) return a;
        return nullptr;
    }
    QStringList recentEntries() {
        QAction* recent = entry("Curvas recientes");
        if (!recent || !recent->menu()) return {"<no submenu>"};
        QStringList texts;
        for (QAction* a : recent->menu()->actions())
            texts << a->toolTip();
        return texts;
    }
    void showAndActivate() {
        main->window().show();
        main->window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main->window()));
    }
    QString errorBox(int code) const { return platform::fromWin1252(errorText(code)); }

    fs::path dir;
    std::vector<ChooserPurpose> purposes;
    std::unique_ptr<QMenu> menu;
};

QString native(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).absoluteFilePath();
}

} // namespace

TEST_F(DesktopTest, MenuEntriesRunTheCommandsAndShowTheirShortcuts) {
    struct Row {
        const char* text;
        QKeySequence keys;
    };
    const Row rows[] = {{"Cargar…", QKeySequence("Ctrl+O")},  {"Grabar…", QKeySequence("Ctrl+S")},
                        {"Ayuda", QKeySequence("F1")},        {"Terminar", QKeySequence("Ctrl+Q")},
                        {"Exportar datos…", QKeySequence()},  {"Curvas recientes", QKeySequence()},
                        {"Imprimir…", QKeySequence("Ctrl+P")}};
    for (const Row& r : rows) {
        QAction* a = entry(QString::fromUtf8(r.text));
        ASSERT_NE(a, nullptr) << r.text;
        EXPECT_EQ(a->shortcut(), r.keys) << r.text;
    }
    // Without a curve there is nothing to export and no recent curve yet.
    EXPECT_FALSE(entry("Exportar datos…")->isEnabled());
    EXPECT_FALSE(entry("Curvas recientes")->isEnabled());

    answer(std::nullopt);
    entry("Cargar…")->trigger();
    entry("Grabar…")->trigger(); // no curve: error 21, as the button
    EXPECT_EQ(purposes, std::vector{ChooserPurpose::Load});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, errorBox(kNoCurveToSave));
    filetest::showCurveOfKind(kPlaneParametric, 40);
    EXPECT_TRUE(entry("Exportar datos…")->isEnabled());
    entry("Grabar…")->trigger();
    EXPECT_EQ(purposes, (std::vector{ChooserPurpose::Load, ChooserPurpose::Save}));
    entry("Terminar")->trigger();
    EXPECT_TRUE(main->window().ended());
}

TEST_F(DesktopTest, KeyboardShortcutsOfTheMainWindow) {
    showAndActivate();
    answer(std::nullopt);
    QTest::keyClick(&main->window(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(purposes, std::vector{ChooserPurpose::Load});
    QTest::keyClick(&main->window(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, errorBox(kNoCurveToSave));
    filetest::showCurveOfKind(kSpaceParametric, 40);
    QTest::keyClick(&main->window(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(purposes, (std::vector{ChooserPurpose::Load, ChooserPurpose::Save}));

    QTest::keyClick(&main->window(), Qt::Key_F1);
    auto* help = main->window().findChild<QWidget*>("trazolaHelp");
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return help->isVisible(); }));
    EXPECT_EQ(help->windowTitle(), "Ayuda");
    // Not modal: the main window goes on taking its keys while the help is open.
    EXPECT_EQ(help->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    main->window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main->window()));
    QTest::keyClick(&main->window(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(main->window().ended());
}

TEST_F(DesktopTest, HelpShowsTheFormulaLanguageTheKindsAndTheKeys) {
    QWidget* help = showHelp();
    EXPECT_EQ(showHelp(), help) << "a second F1 raises the same window";
    auto* text = help->findChild<QTextBrowser*>();
    ASSERT_NE(text, nullptr);
    const QString shown = text->toPlainText();
    for (const char* part :
         {"Las fórmulas", "Multiplicación implícita", "arcsen", "Fuera del dominio", "Potencias",
          "Los siete tipos de curva", "Cur(t), Tor(t)", "Implícitas", "Ctrl+O", "F1"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(part))) << part;
    // The same text as the file the README links to, rendered, not shown as Markdown source.
    EXPECT_FALSE(shown.contains("| Tecla |"));
    const std::string file = filetest::readBytes(fs::path(TRAZOLA_SOURCE_DIR) / "docs/ayuda.md");
    EXPECT_EQ(helpText().toStdString(), file);
}

// While an entry dialog runs modally, the help can still be opened with F1 there and read: it
// is lent to the dialog (a modal dialog blocks every other window) and comes back to the
// main window, still open, when the dialog closes.
TEST_F(DesktopTest, HelpCanBeReadWhileAnEntryDialogIsOpen) {
    showAndActivate();
    QWidget* help = showHelp();
    ASSERT_EQ(help->parentWidget(), &main->window());
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* entry = dynamic_cast<platform::Dialog*>(QApplication::activeModalWidget());
        if (!entry || entry == &main->window()) return ADD_FAILURE() << "no entry dialog";
        QWidget* focus = entry->focusWidget() ? entry->focusWidget() : entry;
        QTest::keyClick(focus, Qt::Key_F1);
        seen = true;
        EXPECT_EQ(help->parentWidget(), entry) << "the help is not usable under the dialog";
        EXPECT_TRUE(help->isVisible());
        EXPECT_TRUE(help->isWindow());
        entry->command(ControlId::Param::kCancel);
    });
    main->command(Id::kShowFormulas); // runs the entry dialog until it is closed
    ASSERT_TRUE(seen);
    ASSERT_EQ(helpWindow(), help) << "the help went with the dialog";
    EXPECT_EQ(help->parentWidget(), &main->window());
    EXPECT_TRUE(help->isVisible());
}

TEST_F(DesktopTest, RecentCurvesKeepTheLastEightAndSurviveARestart) {
    filetest::showCurveOfKind(kPlaneParametric, 40);
    std::vector<std::string> saved;
    for (int i = 0; i < 9; ++i)
        saved.push_back(saveAs("curva" + std::to_string(i)));
    ASSERT_TRUE(boxes.empty()) << lastBoxText().toStdString();
    QStringList expected;
    for (int i = 8; i >= 1; --i)
        expected << native(saved[static_cast<std::size_t>(i)]);
    EXPECT_EQ(recentCurves(), expected);
    EXPECT_EQ(recentEntries(), expected);

    // Loading an older one puts it first, once.
    AppState.curveDrawn = false;
    answer(saved[3]);
    main->command(Id::kLoad);
    EXPECT_TRUE(AppState.curveDrawn);
    expected.removeAll(native(saved[3]));
    expected.prepend(native(saved[3]));
    EXPECT_EQ(recentCurves(), expected);

    // After a restart of the window (and of the settings object) the list is still there.
    main.reset();
    main = std::make_unique<MainDialog>();
    main->start();
    EXPECT_EQ(recentEntries(), expected);
    const QString file = settingsStore().fileName();
    ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_EQ(QSettings(file, QSettings::IniFormat).value("curvas/recientes").toStringList(),
              expected);
}

TEST_F(DesktopTest, ARecentCurveLoadsAndAMissingOneIsDroppedAfterItsBox) {
    filetest::showCurveOfKind(kSpaceParametric, 40);
    const std::string space = saveAs("alabeada");
    filetest::showCurveOfKind(kPlaneParametric, 40);
    const std::string plane = saveAs("plana");
    const std::string broken = saveAs("rota");
    fs::resize_file(dir / "rota.~zl", 40);
    fs::remove(dir / "plana.~zl");
    ASSERT_EQ(recentCurves(), (QStringList{native(broken), native(plane), native(space)}));

    auto choose = [this](const std::string& path) {
        QMenu* recent = entry("Curvas recientes")->menu();
        for (QAction* a : recent->actions())
            if (a->toolTip() == native(path)) return a->trigger();
        ADD_FAILURE() << path << " is not in the menu";
    };
    AppState.curveDrawn = false;
    choose(space);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(AppState.curveDrawn);
    EXPECT_EQ(AppState.shownKind, kSpaceParametric);
    EXPECT_TRUE(main->window().isChecked(Id::kSpaceParametric));

    choose(plane); // its companion is gone: error 32, then off the list
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, errorBox(kFileToLoadMissing));
    EXPECT_EQ(AppState.shownKind, kSpaceParametric);
    choose(broken); // there but refused: error 27, and it stays
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, errorBox(kWrongFile));
    EXPECT_EQ(recentCurves(), (QStringList{native(space), native(broken)}));
}

TEST_F(DesktopTest, ChoosersOpenInTheFolderLastUsedAcrossARestart) {
    EXPECT_EQ(makeFileChooser(ChooserPurpose::Load, nullptr)->directory().absolutePath(),
              QDir::currentPath());
    const fs::path folder = dir / "curvas.v2";
    fs::create_directory(folder);
    filetest::showCurveOfKind(kPlaneParametric, 40);
    answer((folder / "una").string());
    main->command(Id::kSave);
    ASSERT_TRUE(boxes.empty());
    main.reset();
    main = std::make_unique<MainDialog>();
    main->start();
    for (ChooserPurpose p : {ChooserPurpose::Save, ChooserPurpose::Load})
        EXPECT_EQ(makeFileChooser(p, nullptr)->directory().absolutePath(),
                  QString::fromStdString(folder.string()));
    // The data chooser starts where the curves are until it has a folder of its own.
    EXPECT_EQ(QFileInfo(makeDataChooser(nullptr)->selectedFiles().value(0)).absolutePath(),
              QString::fromStdString(folder.string()));
    rememberFolder(Folder::Pictures, QString::fromStdString((dir / "figura.png").string()));
    EXPECT_EQ(makePictureChooser(nullptr)->directory().absolutePath(),
              QString::fromStdString(dir.string()));
    // A folder that has gone since: the current directory again.
    fs::remove_all(folder);
    EXPECT_EQ(makeFileChooser(ChooserPurpose::Load, nullptr)->directory().absolutePath(),
              QDir::currentPath());
}

namespace {
// Sends a drag over the main window and then the drop of `data`; whether the drag was taken.
bool dragAndDrop(QWidget& window, const QMimeData& data) {
    const QPoint at(window.width() / 2, window.height() / 3);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    return enter.isAccepted() && drop.isAccepted();
}

std::unique_ptr<QMimeData> files(std::initializer_list<fs::path> paths) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const fs::path& p : paths)
        urls << QUrl::fromLocalFile(QString::fromStdString(p.string()));
    data->setUrls(urls);
    return data;
}
} // namespace

TEST_F(DesktopTest, ADroppedCurveFileLoadsItsPairAndAnythingElseIsRefusedSilently) {
    filetest::showCurveOfKind(kSpaceParametric, 40);
    saveAs("alabeada");
    const QImage picture = AppState.drawDC->image().copy();
    for (const char* dropped : {"alabeada.tzl", "alabeada.~zl"}) {
        SCOPED_TRACE(dropped);
        filetest::showCurveOfKind(kPlaneParametric, 40);
        EXPECT_TRUE(dragAndDrop(main->window(), *files({dir / dropped})));
        EXPECT_TRUE(QTest::qWaitFor([] { return AppState.shownKind == kSpaceParametric; }));
        EXPECT_TRUE(boxes.empty()) << lastBoxText().toStdString();
        EXPECT_TRUE(AppState.drawDC->image() == picture);
        EXPECT_TRUE(main->window().isChecked(Id::kSpaceParametric));
        EXPECT_EQ(recentCurves().value(0), native((dir / "alabeada.tzl").string()));
    }

    filetest::showCurveOfKind(kPlaneParametric, 40);
    filetest::writeBytes(dir / "figura.png", "png");
    fs::create_directory(dir / "carpeta.tzl");
    auto text = std::make_unique<QMimeData>();
    text->setText(QString::fromStdString((dir / "alabeada.tzl").string()));
    auto web = std::make_unique<QMimeData>();
    web->setUrls({QUrl("https://example.org/alabeada.tzl")});
    const std::unique_ptr<QMimeData> refused[] = {
        files({dir / "figura.png"}), files({dir / "carpeta.tzl"}),
        files({dir / "alabeada.tzl", dir / "alabeada.tzl"}), std::move(text), std::move(web)};
    for (const auto& data : refused) {
        EXPECT_FALSE(dragAndDrop(main->window(), *data));
        QCoreApplication::processEvents();
        EXPECT_EQ(AppState.shownKind, kPlaneParametric);
    }
    EXPECT_TRUE(boxes.empty()) << lastBoxText().toStdString();

    // A description file without its companion is a curve file all the same: "Cargar"'s box.
    filetest::writeBytes(dir / "huerfana.tzl", "");
    EXPECT_TRUE(dragAndDrop(main->window(), *files({dir / "huerfana.tzl"})));
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.size() == 1u; }));
    EXPECT_EQ(boxes[0].text, errorBox(kFileToLoadMissing));
}

TEST(DroppedCurve, TheDescriptionOfACurveFileOrOfItsCompanion) {
    const QString d = QDir::tempPath();
    const std::string t = QFile::encodeName(d).toStdString();
    EXPECT_EQ(droppedCurve(d + "/a.tzl"), t + "/a.tzl");
    EXPECT_EQ(droppedCurve(d + "/a.~zl"), t + "/a.tzl");
    EXPECT_EQ(droppedCurve(d + "/A.~ZL"), t + "/A.TZL");
    EXPECT_EQ(droppedCurve(d + "/curvas.v2/a.tzl"), t + "/curvas.v2/a.tzl");
    EXPECT_EQ(droppedCurve(d + "/a.~at"), std::nullopt); // the companion of a.dat
    EXPECT_EQ(droppedCurve(d + "/a.png"), std::nullopt);
    EXPECT_EQ(droppedCurve(d + "/tzl"), std::nullopt);
}

// "trazola FILE": the window opens and loads the pair as "Cargar" does; a pair that is
// missing or refused leaves the window open without a curve, its error box shown over it.
TEST_F(DesktopTest, ACurveNamedOnTheCommandLineOpensInTheWindow) {
    filetest::showCurveOfKind(kSpaceParametric, 40);
    const std::string good = saveAs("alabeada");
    filetest::writeBytes(dir / "otra.tzl", "no");
    filetest::writeBytes(dir / "otra.~zl", "no");
    main.reset();
    struct Case {
        std::string path;
        int error; // 0: loaded
    };
    for (const Case& c : {Case{good, 0}, Case{(dir / "no-existe.tzl").string(), kFileToLoadMissing},
                          Case{(dir / "otra.tzl").string(), kWrongFile}}) {
        SCOPED_TRACE(c.path);
        resetAppState();
        clearSampleStore();
        boxes.clear();
        bool seen = false, visible = false, drawn = false;
        CurveKind kind = 0;
        // Once the load has happened (a curve drawn or a box shown), look and end the program.
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (!AppState.mainDialog || (!AppState.curveDrawn && boxes.empty())) return;
            if (!seen) {
                seen = true;
                visible = AppState.mainDialog->isVisible();
                drawn = AppState.curveDrawn;
                kind = AppState.shownKind;
                AppState.mainDialog->command(Id::kQuit);
            }
        });
        look.start(10);
        EXPECT_EQ(runProgram(c.path), 0);
        ASSERT_TRUE(seen);
        EXPECT_TRUE(visible);
        EXPECT_EQ(drawn, c.error == 0);
        if (c.error == 0) {
            EXPECT_TRUE(boxes.empty()) << lastBoxText().toStdString();
            EXPECT_EQ(kind, kSpaceParametric);
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, errorBox(c.error));
        }
    }
}

// "trazola --exportar": the PNG is the picture the window shows after "Cargar", the CSV the
// samples "Exportar datos…" writes; a refused pair or an output that cannot be written says
// why on standard error and gives 1.
TEST_F(DesktopTest, ExportWithoutAWindow) {
    filetest::computeCurveOfKind(kPlaneImplicit);
    const std::string pair = saveAs("circulo");
    answer(pair);
    AppState.curveDrawn = false;
    main->command(Id::kLoad);
    ASSERT_TRUE(AppState.curveDrawn);
    const QImage shown = AppState.drawDC->image().copy();
    const std::string samples = curveSamplesCsv();
    main.reset();
    settingsStore().remove("curvas/recientes");

    std::ostringstream err;
    const fs::path png = dir / "circulo.png", csv = dir / "circulo.csv";
    EXPECT_EQ(exportCurve(pair, png.string(), err), 0);
    EXPECT_EQ(exportCurve(pair, csv.string(), err), 0);
    EXPECT_EQ(err.str(), "");
    const QImage written(QString::fromStdString(png.string()));
    EXPECT_EQ(written.size(), shown.size());
    EXPECT_TRUE(written.convertToFormat(QImage::Format_RGB32) == shown);
    EXPECT_EQ(filetest::readBytes(csv), samples);
    // Not a recent curve: a script's export leaves the user's list alone.
    EXPECT_TRUE(recentCurves().isEmpty());

    for (const auto& [curve, output, says] :
         {std::tuple{(dir / "no-hay.tzl").string(), png.string(),
                     errorBox(kFileToLoadMissing).simplified().toStdString()},
          std::tuple{pair, (dir / "no/hay/figura.png").string(), std::string("no/hay/figura.png")},
          std::tuple{pair, (dir / "no/hay/datos.csv").string(), std::string("no/hay/datos.csv")}}) {
        std::ostringstream why;
        EXPECT_EQ(exportCurve(curve, output, why), 1) << output;
        EXPECT_NE(why.str().find(says), std::string::npos) << why.str();
        EXPECT_EQ(why.str().rfind("trazola: ", 0), 0u) << why.str();
    }
    platform::setMessageBoxRecorder(
        [this](const platform::MessageBoxCall& c) { boxes.push_back(c); });
}
