#include "app/commands.h"

#include "app/dataexport.h"
#include "app/desktop.h"
#include "app/exampleswindow.h"
#include "app/graphswindow.h"
#include "app/help.h"
#include "app/maindialog.h"
#include "app/notify.h"
#include "app/parameterwindow.h"
#include "app/picturesave.h"
#include "app/settings.h"
#include "app/viewboxdialog.h"
#include "platform/dialog.h"
#include "platform/picture.h"
#include "platform/surface.h"
#include "state/controls.h"
#include "state/state.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

#include <algorithm>
#include <map>

namespace {

namespace Id = ControlId::Main;

// --- When a command can run. ---
// The buttons' commands ("Grabar", "Reescala") run without a curve as the buttons do, and say
// why they do nothing; a picture (of the empty field) is there without a curve too.

// No start-point pick and no other window of the program over the main one.
bool free(MainDialog& m) {
    return !m.explorer().otherWindowOpen();
}
bool withCurve(MainDialog& m) {
    return free(m) && AppState.curveDrawn;
}
// The ways of looking at the picture: they wait while a scroll action or the play runs.
bool viewFree(MainDialog& m) {
    return !m.explorer().exploringBlocked();
}
bool viewWithCurve(MainDialog& m) {
    return viewFree(m) && AppState.curveDrawn;
}
bool viewWithPlaneCurve(MainDialog& m) {
    return viewWithCurve(m) && isPlaneKind(AppState.shownKind);
}
bool playable(MainDialog& m) {
    return !m.animating() && m.canAnimate() && free(m);
}

// --- What the commands run. ---

void load(MainDialog& m) {
    m.command(Id::kLoad);
}
void save(MainDialog& m) {
    m.command(Id::kSave);
}
void savePicture(MainDialog&) {
    savePictureAs();
}
void exportData(MainDialog&) {
    exportDataWithChooser();
}
void print(MainDialog&) {
    printPictureWithDialog();
}
void quit(MainDialog& m) {
    m.command(Id::kQuit);
}
void initialView(MainDialog& m) {
    m.showInitialView();
}
void zoomIn(MainDialog& m) {
    m.explorer().zoomAboutCentre(kZoomPerNotch);
}
void zoomOut(MainDialog& m) {
    m.explorer().zoomAboutCentre(1 / kZoomPerNotch);
}
void viewBox(MainDialog& m) {
    m.interruptScrollAction();
    openViewBoxDialog();
    m.explorer().pointerMayHaveMoved();
}
void copyPicture(MainDialog&) {
    if (AppState.drawDC) platform::copyPicture(*AppState.drawDC);
}
void showFormulas(MainDialog& m) {
    m.command(Id::kShowFormulas);
}
void rescale(MainDialog& m) {
    m.command(Id::kRescale);
}
void play(MainDialog& m) {
    m.startAnimation();
}
void parameters(MainDialog& m) {
    m.commands().offerWindowKeys(*showParameterWindow());
}
void help(MainDialog&) {
    showHelp();
}
void examples(MainDialog& m) {
    m.commands().offerWindowKeys(*showExamples(m));
}
void graphs(MainDialog& m) {
    m.commands().offerWindowKeys(*showGraphsWindow(m));
}
void about(MainDialog& m) {
    m.command(Id::kAbout);
}

// The views' options: each toggle turns its option over, remembers it, and draws again.
template <bool ViewOptions::*option> void toggle(MainDialog& m) {
    AppState.viewOptions.*option = !(AppState.viewOptions.*option);
    saveViewOptions(AppState.viewOptions);
    m.explorer().redrawPicture();
    notifyChange(Change::Options);
}
template <bool ViewOptions::*option> bool isOn() {
    return AppState.viewOptions.*option;
}

// The row of a view option's toggle in "Ver": no keys, not in the context menu.
template <bool ViewOptions::*option> CommandRow viewOption(const char* text) {
    return {text, {}, KeyScope::Window, MenuName::View, 0, viewFree, toggle<option>, isOn<option>};
}

// The entry text of a recent curve: its number, file name and folder; '&' doubled so that it
// is not read as a mnemonic.
QString recentEntryText(int index, const QString& path) {
    const QFileInfo info(path);
    QString text = QStringLiteral("%1  %2  (%3)")
                       .arg(index + 1)
                       .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath()));
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    if (index < 9) text.prepend(QLatin1Char('&'));
    return text;
}

void fillRecent(MainDialog& m, QMenu& menu) {
    menu.clear();
    const QStringList paths = recentCurves();
    for (int i = 0; i < paths.size(); ++i) {
        QAction* a = menu.addAction(recentEntryText(i, paths[i]),
                                    [&m, p = paths[i]] { openRecentCurve(m, p); });
        a->setToolTip(QDir::toNativeSeparators(paths[i]));
    }
}
bool recentFree(MainDialog& m) {
    return free(m) && !recentCurves().isEmpty();
}
void nothing(MainDialog&) {}

QList<QKeySequence> keys(std::initializer_list<QKeyCombination> list) {
    QList<QKeySequence> out;
    for (QKeyCombination k : list)
        out << QKeySequence(k);
    return out;
}

} // namespace

const std::vector<CommandRow>& commandTable() {
    using enum MenuName;
    constexpr auto W = KeyScope::Window;
    constexpr auto ctrl = Qt::ControlModifier;
    constexpr auto pad = Qt::KeypadModifier;
    static const std::vector<CommandRow> table = {
        {"&Cargar…", {QKeySequence::Open}, W, File, 31, free, load},
        {"&Grabar…", {QKeySequence::Save}, W, File, 32, free, save},
        {"Curvas &recientes", {}, W, File, 33, recentFree, nothing, nullptr, fillRecent},
        {"Guardar &imagen…", {}, W, File, 12, free, savePicture},
        {"&Exportar datos…", {}, W, File, 34, withCurve, exportData},
        {"Im&primir…", {QKeySequence::Print}, W, File, 35, free, print},
        {"&Terminar", keys({ctrl | Qt::Key_Q}), W, File, 42, free, quit},
        {"Vista &inicial", keys({ctrl | Qt::Key_0, ctrl | pad | Qt::Key_0}), W, View, 21,
         viewWithCurve, initialView},
        // Ctrl++ is Ctrl+Shift+= on most keyboards; Ctrl+= and the keypad's keys count as well.
        {"&Acercar",
         keys({ctrl | Qt::Key_Plus, ctrl | Qt::Key_Equal, ctrl | Qt::ShiftModifier | Qt::Key_Plus,
               ctrl | pad | Qt::Key_Plus}),
         W, View, 0, viewWithPlaneCurve, zoomIn},
        {"A&lejar", keys({ctrl | Qt::Key_Minus, ctrl | pad | Qt::Key_Minus}), W, View, 0,
         viewWithPlaneCurve, zoomOut},
        {"&Ventana…", {}, W, View, 0, viewWithPlaneCurve, viewBox},
        viewOption<&ViewOptions::axisNumbers>("&Números en los ejes"),
        viewOption<&ViewOptions::grid>("C&uadrícula"),
        viewOption<&ViewOptions::noGlasses>("Sin &gafas"),
        viewOption<&ViewOptions::keepConstruction>("&Conservar construcción"),
        {"Co&piar imagen", {QKeySequence::Copy}, W, View, 11, free, copyPicture},
        {"Ver &Funciones…", {}, W, Curve, 0, free, showFormulas},
        {"&Reescala…", {}, W, Curve, 0, free, rescale},
        {"A&nimar", keys({Qt::Key_Space}), KeyScope::Shown, Curve, 22, playable, play},
        {"&Parámetros…", keys({ctrl | Qt::Key_K}), W, Curve, 23, free, parameters},
        {"&Ejemplos…", keys({ctrl | Qt::Key_E}), W, Curve, 24, free, examples},
        {"&Gráficas…", keys({ctrl | Qt::Key_G}), W, Curve, 25, free, graphs},
        {"&Ayuda", {QKeySequence::HelpContents}, W, Help, 41, free, help},
        {"About...", {}, W, Help, 0, free, about},
    };
    return table;
}

QString menuTitle(MenuName menu) {
    switch (menu) {
    case MenuName::File:
        return QStringLiteral("&Archivo");
    case MenuName::View:
        return QStringLiteral("&Ver");
    case MenuName::Curve:
        return QStringLiteral("&Curva");
    case MenuName::Help:
        return QStringLiteral("A&yuda");
    case MenuName::None:
        break;
    }
    return {};
}

Commands::Commands(MainDialog& main) : QObject(&main.window()), main_(main) {
    QWidget& window = main.window();
    bar_ = new QMenuBar(&window);
    bar_->setObjectName(QStringLiteral("trazolaMenuBar"));
    std::map<MenuName, QMenu*> menus;
    for (MenuName m : {MenuName::File, MenuName::View, MenuName::Curve, MenuName::Help}) {
        QMenu* menu = bar_->addMenu(menuTitle(m));
        connect(menu, &QMenu::aboutToShow, this, &Commands::menuAboutToShow);
        connect(menu, &QMenu::aboutToHide, this, &Commands::menuHidden);
        menus[m] = menu;
    }
    const auto& table = commandTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const CommandRow& row = table[i];
        auto* a = new QAction(QString::fromUtf8(row.text), this);
        if (!row.keys.isEmpty()) {
            // The menus show the keys; the window's shortcuts below act on them, so in the
            // menus they count only while the menu itself is open.
            a->setShortcuts(row.keys);
            a->setShortcutContext(Qt::WidgetShortcut);
        }
        a->setCheckable(row.checked != nullptr);
        if (row.fill) {
            auto* sub = new QMenu(&window);
            a->setMenu(sub);
        } else {
            connect(a, &QAction::triggered, this, [this, i] {
                const CommandRow& r = commandTable()[i];
                refresh(); // the state as it is now, not as the menu was opened
                if (r.enabled(main_)) r.run(main_);
                refresh();
            });
        }
        if (row.menu != MenuName::None) menus[row.menu]->addAction(a);
        if (row.scope == KeyScope::Window)
            for (const QKeySequence& k : row.keys) {
                auto* s = new QShortcut(k, &window);
                s->setContext(Qt::WindowShortcut);
                connect(s, &QShortcut::activated, this, [this, i] { runFromKey(i); });
            }
        actions_.push_back(a);
    }
    // The separators of the menu bar's menus: before "Terminar", the typed window, the toggles and
    // the copy.
    menus[MenuName::File]->insertSeparator(action(QStringLiteral("&Terminar")));
    menus[MenuName::View]->insertSeparator(action(QStringLiteral("&Ventana…")));
    menus[MenuName::View]->insertSeparator(action(QString::fromUtf8("&Números en los ejes")));
    menus[MenuName::View]->insertSeparator(action(QStringLiteral("Co&piar imagen")));
    refresh();
}

Commands::~Commands() = default;

QAction* Commands::action(const QString& text) const {
    const auto& table = commandTable();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (QString::fromUtf8(table[i].text) == text) return actions_[i];
    return nullptr;
}

void Commands::refresh() {
    const auto& table = commandTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const CommandRow& row = table[i];
        QAction* a = actions_[i];
        a->setEnabled(row.enabled(main_));
        if (row.checked) a->setChecked(row.checked());
        if (row.fill && a->menu()) row.fill(main_, *a->menu());
    }
}

void Commands::offerWindowKeys(QWidget& window) {
    if (window.property("trazolaWindowKeys").toBool()) return;
    window.setProperty("trazolaWindowKeys", true);
    const auto& table = commandTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const CommandRow& row = table[i];
        if (row.run != parameters && row.run != examples && row.run != graphs) continue;
        for (const QKeySequence& k : row.keys) {
            auto* s = new QShortcut(k, &window);
            s->setContext(Qt::WindowShortcut);
            connect(s, &QShortcut::activated, this, [this, i] { runFromKey(i); });
        }
    }
}

void Commands::runFromKey(std::size_t i) {
    const CommandRow& row = commandTable()[i];
    if (row.enabled(main_))
        row.run(main_);
    else if (main_.animating())
        main_.explorer().stopAnimationByKey();
}

QMenu* Commands::contextMenu(QWidget* parent) {
    refresh();
    auto* menu = new QMenu(parent);
    connect(menu, &QMenu::aboutToShow, this, [this] { main_.explorer().pointerTakenAway(); });
    connect(menu, &QMenu::aboutToHide, this, &Commands::menuHidden);
    const auto& table = commandTable();
    std::vector<std::size_t> rows;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].contextPlace > 0) rows.push_back(i);
    std::sort(rows.begin(), rows.end(), [&table](std::size_t a, std::size_t b) {
        return table[a].contextPlace < table[b].contextPlace;
    });
    int block = -1;
    for (std::size_t i : rows) {
        if (block >= 0 && table[i].contextPlace / 10 != block) menu->addSeparator();
        block = table[i].contextPlace / 10;
        menu->addAction(actions_[i]);
    }
    return menu;
}

void Commands::menuAboutToShow() {
    // A menu is a command of its own: a scroll action still open ends before the states are
    // read, as it would when the menu takes the keyboard.
    main_.interruptScrollAction();
    main_.explorer().pointerTakenAway();
    refresh();
}

// The menu is a window of its own: once it is gone, the keyboard goes back to the scrollbar
// by the focus rule, as after a dialog, whatever entry was chosen or none; the title shows
// the coordinates only when the pointer is over the drawing area now.
void Commands::menuHidden() {
    main_.explorer().pointerTakenAway();
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (AppState.mainDialog != &main_.window()) return;
            applyFocusRule();
            main_.explorer().pointerMayHaveMoved();
        },
        Qt::QueuedConnection);
}
