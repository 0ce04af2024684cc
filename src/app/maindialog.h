// The main dialog: the program's only window, with the drawing frame, the dial, the parameter
// scrollbar, the kind and construction radio groups, the readouts and the command buttons.
#pragma once

#include "app/explorer.h"
#include "platform/dialog.h"
#include "view/scrollaction.h"

#include "state/basics.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointF>
#include <QTimer>
#include <memory>
#include <string>

class Commands;
class QEvent;
class QMenu;
class QScrollBar;

// The scroll codes of the parameter scrollbar.
enum ScrollCode {
    kLineUp = 0,
    kLineDown = 1,
    kPageUp = 2,
    kPageDown = 3,
    kThumbPosition = 4,
    kThumbTrack = 5,
    kTop = 6,
    kBottom = 7,
    kEndScroll = 8
};

// Checks `AppState.selectedKind` in the kind group and `AppState.construction` in the
// construction group of the main dialog (when it exists).
void checkSelectionRadios();
// Enables the construction buttons whose rows in the table of constructions serve
// AppState.shownKind (the constructions follow the curve shown; the checked kind only chooses
// the entry dialog of "Ver Funciones"), checks 126 and sets its label ("Diedro de Frenet" for plane
// kinds, "Triedro de Frenet" otherwise).
void applyConstructionRules();
// Makes the main dialog the active window when none is (with or without a window manager),
// and gives the keyboard focus to the scrollbar unless an implicit curve is held.
void applyFocusRule();

class MainDialog : public platform::DialogProcedure,
                   public QObject,
                   private ScrollEffects,
                   private ExploreHost {
  public:
    MainDialog();
    ~MainDialog() override;

    // Shows the dialog and runs it until "Terminar"; returns its result.
    int run();
    // Builds and initialises the dialog without showing or running it (run() does both after).
    void start();
    platform::Dialog& window() override { return *dialog_; }

    void beforeMessage() override;
    bool init() override;
    void command(int id) override;
    void paint() override;
    void closeRequested() override;

    // The scroll message of the parameter scrollbar: code 0..8 and, for the two thumb codes,
    // the thumb position.
    void scroll(int code, int thumbPos = 0);

    // How long the wheel rests before a burst of wheel steps counts as let go (250 ms; tests
    // that drive the wheel shorten it).
    void setWheelBurstGap(int ms) { action_.setWheelRest(ms); }

    // The ways of looking at the picture (app/explorer.h), which the dialog owns.
    Explorer& explorer() { return *explorer_; }
    void showInitialView() { explorer_->showInitialView(); }
    void startAnimation() { explorer_->startAnimation(); }
    bool animating() const { return action_.playing(); }
    bool canAnimate() const { return explorer_->canAnimate(); }
    void zoomPicture(Extended factor, QPointF at) { explorer_->zoomPicture(factor, at); }
    // How long the play takes for the whole bar (8000 ms; tests shorten it).
    void setAnimationLength(int ms) { action_.setPlayLength(ms); }

    // A command runs: the scroll action, if one is open, ends first.
    void interruptScrollAction() { feed(ScrollAction::Input::Command); }

    // The commands of the menu bar, the context menu and the shortcuts.
    Commands& commands() { return *commands_; }

    // "Ver Funciones": the entry dialog of the checked kind, run modally over the dialog.
    void openEntryDialog();

    // The point moved from another window (the graphs of curvature and torsion): a step of a
    // scroll action to position `pos` (0..255) as a drag of the thumb there, with the
    // construction and the readouts; with `last` the action ends after it, as when the thumb
    // is let go. Nothing while the point cannot move (a modal window, the picker, the dialog
    // closed).
    void movePointTo(int pos, bool last);

    // "Cargar" for a name already known (the command line, a drop, "Curvas recientes"): the
    // same load, error boxes and focus as the button's; true when the pair was loaded.
    bool loadNamed(const std::string& name);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void shutdown();
    // Puts the thumb at 255 - AppState.scrollPos without running the scroll handling.
    void placeThumb();
    // One input of the scroll action at the time now; the clock is set for the machine's next
    // wake and the play's watch on the program's input follows whether the play runs. Returns
    // whether the input is used up.
    bool feed(ScrollAction::Input in, int value = 0, QPointF at = {}) override;
    const ScrollAction& scrollAction() const override { return action_; }
    // What the scroll action asks of the dialog.
    void scrollMessage(int code, int thumbPos) override { scroll(code, thumbPos); }
    void letGoOfScrollBar() override;
    void movePicture(double dx, double dy) override { explorer_->movePicture(dx, dy); }

    std::unique_ptr<platform::Dialog> dialog_;
    Commands* commands_ = nullptr; // owned by the dialog
    QScrollBar* scrollBar_ = nullptr;
    bool closed_ = false; // shut down: the store and the surfaces are released

    ScrollAction action_{*this};
    QTimer wake_;         // fires at the scroll action's wake time
    QElapsedTimer clock_; // the scroll action's clock
    std::unique_ptr<Explorer> explorer_;
};
