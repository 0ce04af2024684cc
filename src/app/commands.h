// The main window's commands beyond its buttons, as one table: the menu bar, the drawing area's
// context menu and the keyboard shortcuts are all built from it, so no command is wired by hand
// in two places.
//
// Adding a command: one row in commandTable() (commands.cpp) and the function it runs, a
// `void name(MainDialog&)` beside the others there. The row gives its text with the mnemonic
// ("&" before the letter), its keys (the first is the one the menus show), its menu in the menu
// bar, its place in the context menu (0: not there), when it can run (one of the predicates
// there, or a new one), and for a toggle the state that it shows checked.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class MainDialog;
class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// The menus of the menu bar, in their order.
enum class MenuName { None, File, View, Curve, Help };

// Where a command's keys act.
enum class KeyScope {
    Window, // anywhere in the main window
    Shown,  // only shown in the menus: the key does its work elsewhere (the space bar plays on
            // the scrollbar, where it is no shortcut of the window)
};

struct CommandRow {
    const char* text; // UTF-8, with its mnemonic
    QList<QKeySequence> keys;
    KeyScope scope;
    MenuName menu;
    // The place in the drawing area's context menu: tens are blocks divided by separators, the
    // units the order inside a block; 0 when the command is not in that menu.
    int contextPlace;
    bool (*enabled)(MainDialog&);
    void (*run)(MainDialog&);
    bool (*checked)() = nullptr;                 // a toggle: whether it is on
    void (*fill)(MainDialog&, QMenu&) = nullptr; // a submenu, filled each time it is shown
};

// Every command, in the order of the menu bar.
const std::vector<CommandRow>& commandTable();

// The menu bar's text of each menu, with its mnemonic.
QString menuTitle(MenuName menu);

// The actions of the table for one main dialog: one QAction per row, shared by the menu bar
// and the context menu, and the shortcuts of the window.
class Commands : public QObject {
  public:
    explicit Commands(MainDialog& main);
    ~Commands() override;

    // The menu bar, made once (owned by the caller's window once placed there).
    QMenuBar* menuBar() const { return bar_; }
    // A new context menu of the drawing area, its entries' states brought up to date.
    QMenu* contextMenu(QWidget* parent);
    // Brings every entry's enabled and checked state (and the submenus) up to date.
    void refresh();
    // The action of the row with that text (mnemonic included), or null.
    QAction* action(const QString& text) const;
    // Gives `window`, a window beside the main one, the keys of the commands that open those
    // windows ("Ejemplos…", "Parámetros…", "Gráficas…"), so that they work while it has the
    // keys too; its own keys (Ctrl+C in "Curvatura y torsión") stay its own. Once per window.
    void offerWindowKeys(QWidget& window);
    // Runs row `i` as its key does: when it can run; otherwise, while the play runs, the key
    // stops the play and does nothing else.
    void runFromKey(std::size_t i);

  private:
    void menuAboutToShow();
    void menuHidden();

    MainDialog& main_;
    QMenuBar* bar_ = nullptr;
    std::vector<QAction*> actions_; // by row
};
