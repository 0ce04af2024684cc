// The table of commands: the menu bar's menus and entries with their mnemonics and keys, the
// context menu built from the same rows, the entries enabled exactly when their command can
// run, the views' toggles remembered and told, and the template's controls in their places
// below the bar.
#include "main_fixture.h"
#include "picture_menu.h"

#include "app/commands.h"
#include "app/exampleswindow.h"
#include "app/graphswindow.h"
#include "app/notify.h"
#include "app/parameterwindow.h"
#include "app/settings.h"
#include "files/files_fixture.h"
#include "platform/picture.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QShortcut>
#include <QTest>
#include <QTimer>

namespace {

namespace Id = ControlId::Main;

class CommandsTest : public MainDialogFixture {
  protected:
    void TearDown() override {
        MainDialogFixture::TearDown();
        QSettings(QSettings::IniFormat, QSettings::UserScope, "trazola", "trazola").clear();
    }
    QMenuBar* bar() { return main->window().findChild<QMenuBar*>(); }
    // The entries of the menu bar's menu `title`, as "text\tkeys" (separators as "-").
    QStringList entries(const QString& title) {
        for (QAction* m : bar()->actions())
            if (m->text() == title && m->menu()) {
                QStringList out;
                for (QAction* a : m->menu()->actions())
                    out << (a->isSeparator()
                                ? QStringLiteral("-")
                                : a->text() + QLatin1Char('\t') + a->shortcut().toString());
                return out;
            }
        return {"<no menu " + title + ">"};
    }
    QAction* command(const char* text) { return main->commands().action(QString::fromUtf8(text)); }
    bool enabled(const char* text) {
        main->commands().refresh();
        QAction* a = command(text);
        EXPECT_NE(a, nullptr) << text;
        return a && a->isEnabled();
    }
};

} // namespace

TEST_F(CommandsTest, TheMenuBarHoldsTheFourMenusWithTheirMnemonicsAndKeys) {
    ASSERT_NE(bar(), nullptr);
    QStringList titles;
    for (QAction* m : bar()->actions())
        titles << m->text();
    EXPECT_EQ(titles, (QStringList{"&Archivo", "&Ver", "&Curva", "A&yuda"}));
    auto u = [](const char* s) { return QString::fromUtf8(s); };
    EXPECT_EQ(entries("&Archivo"),
              (QStringList{u("&Cargar…\tCtrl+O"), u("&Grabar…\tCtrl+S"), u("Curvas &recientes\t"),
                           u("Guardar &imagen…\t"), u("&Exportar datos…\t"),
                           u("Im&primir…\tCtrl+P"), "-", "&Terminar\tCtrl+Q"}));
    EXPECT_EQ(entries("&Ver"),
              (QStringList{"Vista &inicial\tCtrl+0", "&Acercar\tCtrl++", "A&lejar\tCtrl+-", "-",
                           u("&Ventana…	"), "-", u("&Números en los ejes	"),
                           u("C&uadrícula	"), "Sin &gafas	", u("&Conservar construcción	"),
                           "-", "Co&piar imagen	Ctrl+C"}));
    EXPECT_EQ(entries("&Curva"), (QStringList{u("Ver &Funciones…	"), u("&Reescala…	"),
                                              "A&nimar	Space", u("&Parámetros…	Ctrl+K"),
                                              u("&Ejemplos…	Ctrl+E"), u("&Gráficas…	Ctrl+G")}));
    EXPECT_EQ(entries("A&yuda"), (QStringList{"&Ayuda\tF1", "About...\t"}));
    for (const char* toggle :
         {"&Números en los ejes", "C&uadrícula", "Sin &gafas", "&Conservar construcción"})
        EXPECT_TRUE(command(toggle)->isCheckable()) << toggle;
    EXPECT_FALSE(command("&Cargar…")->isCheckable());
}

// Every entry of the drawing area's menu is one of the menu bar's, the same action with the
// same keys; the menu keeps its blocks.
TEST_F(CommandsTest, TheContextMenuIsMadeOfTheSameCommands) {
    auto* area = main->window().controlAs<platform::SurfaceControl>(Id::kDrawArea);
    std::unique_ptr<QMenu> menu(platform::pictureMenu(*area, nullptr));
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* a : menu->actions()) {
        texts << (a->isSeparator() ? QStringLiteral("-") : entryText(a));
        if (!a->isSeparator()) {
            EXPECT_EQ(a, command(a->text().toUtf8().constData()));
        }
    }
    auto u = [](const char* s) { return QString::fromUtf8(s); };
    EXPECT_EQ(texts, (QStringList{"Copiar imagen", u("Guardar imagen…"), "-", "Vista inicial",
                                  "Animar", u("Parámetros…"), u("Ejemplos…"), u("Gráficas…"), "-",
                                  u("Cargar…"), u("Grabar…"), "Curvas recientes",
                                  u("Exportar datos…"), u("Imprimir…"), "-", "Ayuda", "Terminar"}));
}

TEST_F(CommandsTest, EntriesAreEnabledExactlyWhenTheirCommandCanRun) {
    const char* needCurve[] = {"Vista &inicial", "&Acercar", "A&lejar", "A&nimar",
                               "&Exportar datos…"};
    const char* always[] = {"&Cargar…",    "&Grabar…",      "&Terminar",       "&Ayuda",
                            "About...",    "Im&primir…",    "Ver &Funciones…", "&Reescala…",
                            "C&uadrícula", "Co&piar imagen"};
    for (const char* c : needCurve)
        EXPECT_FALSE(enabled(c)) << c << " without a curve";
    for (const char* c : always)
        EXPECT_TRUE(enabled(c)) << c << " without a curve";

    enterUnitCircle();
    AppState.activeDialog = &main->window();
    for (const char* c : needCurve)
        EXPECT_TRUE(enabled(c)) << c << " with a plane curve";

    // The zoom serves plane curves only.
    filetest::showCurveOfKind(kSpaceParametric, 40);
    EXPECT_TRUE(enabled("Vista &inicial"));
    EXPECT_FALSE(enabled("&Acercar"));
    EXPECT_FALSE(enabled("A&lejar"));

    // A dialog over the main one: nothing runs.
    platform::Dialog other(platform::dialogTemplate("Reescala"), &main->window());
    AppState.activeDialog = &other;
    for (const auto& row : commandTable())
        EXPECT_FALSE(enabled(row.text)) << row.text << " with a dialog open";
    AppState.activeDialog = &main->window();

    // A scroll action held (the thumb's arrow pressed): the ways of looking wait.
    main->scroll(kLineUp);
    EXPECT_FALSE(enabled("Vista &inicial"));
    EXPECT_FALSE(enabled("C&uadrícula"));
    EXPECT_TRUE(enabled("&Cargar…")); // a command ends the scroll action first
}

TEST_F(CommandsTest, TheViewTogglesSetTheOptionsRememberThemAndTellTheWindows) {
    std::vector<Change> heard;
    QObject listener;
    listenForChanges(&listener, [&heard](Change c) { heard.push_back(c); });
    struct Row {
        const char* text;
        bool ViewOptions::*option;
    } rows[] = {{"&Números en los ejes", &ViewOptions::axisNumbers},
                {"C&uadrícula", &ViewOptions::grid},
                {"Sin &gafas", &ViewOptions::noGlasses},
                {"&Conservar construcción", &ViewOptions::keepConstruction}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        heard.clear();
        command(r.text)->trigger();
        EXPECT_TRUE(AppState.viewOptions.*r.option);
        EXPECT_TRUE(command(r.text)->isChecked());
        EXPECT_TRUE(savedViewOptions().*r.option);
        EXPECT_EQ(heard, std::vector{Change::Options});
    }
    for (const Row& r : rows) {
        command(r.text)->trigger();
        EXPECT_FALSE(AppState.viewOptions.*r.option) << r.text;
        EXPECT_FALSE(command(r.text)->isChecked()) << r.text;
        EXPECT_FALSE(savedViewOptions().*r.option) << r.text;
    }
}

// The options the user saved are the program's, read at its start: a dialog built without the
// program (as every test builds it) starts with every option off.
TEST_F(CommandsTest, SavedOptionsDoNotReachADialogBuiltByTheTests) {
    saveViewOptions({true, true, true, true});
    main.reset();
    AppState.viewOptions = {};
    main = std::make_unique<MainDialog>();
    main->start();
    EXPECT_FALSE(AppState.viewOptions.axisNumbers || AppState.viewOptions.grid ||
                 AppState.viewOptions.noGlasses || AppState.viewOptions.keepConstruction);
    EXPECT_FALSE(command("C&uadrícula")->isChecked());
}

TEST_F(CommandsTest, CopiarImagenPutsThePictureOnTheClipboard) {
    enterUnitCircle();
    AppState.activeDialog = &main->window();
    const QImage before = AppState.drawDC->image().copy();
    QApplication::clipboard()->clear();
    command("Co&piar imagen")->trigger();
    EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), before);
    EXPECT_EQ(AppState.drawDC->image(), before);
}

// The bar lies across the top; every control keeps its place relative to the drawing area, and
// the window is the template's size plus the bar.
TEST_F(CommandsTest, TheControlsKeepTheirPlacesBelowTheBar) {
    platform::Dialog plain(platform::dialogTemplate("principal"), nullptr);
    platform::Dialog& d = main->window();
    const int h = bar()->height();
    EXPECT_GT(h, 0);
    EXPECT_EQ(bar()->geometry(), QRect(0, 0, d.width(), h));
    EXPECT_EQ(d.size(), plain.size() + QSize(0, h));
    for (const auto& c : d.dialogTemplateData().controls) {
        ASSERT_NE(d.control(c.id), nullptr);
        EXPECT_EQ(d.control(c.id)->geometry(), plain.control(c.id)->geometry().translated(0, h))
            << "control " << c.id;
    }
    EXPECT_EQ(AppState.drawArea->y(), plain.control(Id::kDrawArea)->y() + h);
}

// The menu bar driven as a user does: Alt and the menu's letter open it, the entry's letter
// chooses; a click on a menu's title and on an entry do the same.
TEST_F(CommandsTest, TheMnemonicsAndClicksOfTheMenuBarWork) {
    ASSERT_TRUE(showActive());
    enterUnitCircle();
    AppState.activeDialog = &main->window();
    QTest::keyClick(&main->window(), Qt::Key_V, Qt::AltModifier);
    auto* ver = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(ver, nullptr) << "Alt+V opens no menu";
    EXPECT_TRUE(ver->actions().contains(command("&Números en los ejes")));
    QTest::keyClick(ver, Qt::Key_N);
    EXPECT_TRUE(QTest::qWaitFor([] { return AppState.viewOptions.axisNumbers; }, 2000));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    // Alt+C, then R: "Reescala…" opens its dialog over the window.
    bool rescaleOpened = false;
    QTimer::singleShot(200, [&] {
        auto* d = dynamic_cast<platform::Dialog*>(QApplication::activeModalWidget());
        rescaleOpened = d && d->windowTitle() == "Reescala";
        if (d) d->command(ControlId::Rescale::kCancel);
    });
    QTest::keyClick(&main->window(), Qt::Key_C, Qt::AltModifier);
    auto* curva = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(curva, nullptr) << "Alt+C opens no menu";
    QTest::keyClick(curva, Qt::Key_R);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rescaleOpened; }, 2000));

    // The mouse: a click on "Ver", then on "Cuadrícula".
    QAction* verTitle = nullptr;
    for (QAction* m : bar()->actions())
        if (m->text() == "&Ver") verTitle = m;
    ASSERT_NE(verTitle, nullptr);
    QTest::mouseClick(bar(), Qt::LeftButton, {}, bar()->actionGeometry(verTitle).center());
    ver = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(ver, nullptr) << "a click on Ver opens no menu";
    QTest::mouseClick(ver, Qt::LeftButton, {},
                      ver->actionGeometry(command("C&uadrícula")).center());
    EXPECT_TRUE(QTest::qWaitFor([] { return AppState.viewOptions.grid; }, 2000));
    EXPECT_TRUE(command("C&uadrícula")->isChecked());
}

// The keys that open the windows beside the main one work from those windows too, and a
// window's own keys stay its own.
TEST_F(CommandsTest, TheWindowsBesideTheMainOneTakeTheKeysThatOpenTheOthers) {
    command("&Gráficas…")->trigger();
    QWidget* graphs = graphsWindow();
    ASSERT_NE(graphs, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graphs));
    ASSERT_EQ(parameterWindow(), nullptr);
    QTest::keyClick(graphs, Qt::Key_K, Qt::ControlModifier);
    ASSERT_NE(parameterWindow(), nullptr) << "Ctrl+K in Curvatura y torsión opens nothing";
    QTest::keyClick(parameterWindow(), Qt::Key_E, Qt::ControlModifier);
    ASSERT_NE(examplesWindow(), nullptr) << "Ctrl+E in Parámetros opens nothing";
    // Offered once: a second opening gives no second, ambiguous, shortcut.
    command("&Gráficas…")->trigger();
    QTest::keyClick(examplesWindow(), Qt::Key_G, Qt::ControlModifier);
    int keysOfK = 0;
    for (const QShortcut* s : graphs->findChildren<QShortcut*>())
        if (s->key() == QKeySequence(Qt::CTRL | Qt::Key_K)) ++keysOfK;
    EXPECT_EQ(keysOfK, 1);
    for (QWidget* w : {graphs, static_cast<QWidget*>(parameterWindow()),
                       static_cast<QWidget*>(examplesWindow())})
        w->close();
}
