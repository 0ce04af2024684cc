// The main dialog: the program's only window, with the drawing frame, the dial, the parameter
// scrollbar, the kind and construction radio groups, the readouts and the command buttons.
#pragma once

#include "platform/dialog.h"

#include <QObject>
#include <QTimer>
#include <memory>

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
// AppState.selectedKind, checks 126 and sets its label ("Diedro de Frenet" for plane kinds,
// "Triedro de Frenet" otherwise).
void applyConstructionRules();
// Gives the keyboard focus to the scrollbar unless an implicit curve is held.
void applyFocusRule();

class MainDialog : public platform::DialogProcedure, public QObject {
  public:
    MainDialog();
    ~MainDialog() override;

    // Shows the dialog and runs it until "Terminar"; returns its result.
    int run();
    // Builds and initialises the dialog without running it (for tests).
    void start();
    platform::Dialog& window() { return *dialog_; }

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
    void setWheelBurstGap(int ms) { wheelEnd_.setInterval(ms); }

    // Hooks for the sub-dialogs of later work (entry dialogs, rescale, files); each runs
    // modally and returns when it is closed.
    void openEntryDialog();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void shutdown();
    // Puts the thumb at 255 - AppState.scrollPos without running the scroll handling.
    void placeThumb();
    // Ends the scroll action, once: the scroll message "end of scroll" if one is open.
    void endScrollAction();
    // Lets go of any mouse button held on the scrollbar, then ends the scroll action.
    void interruptScrollAction();

    std::unique_ptr<platform::Dialog> dialog_;
    QScrollBar* scrollBar_ = nullptr;
    QTimer wheelEnd_;
    int wheelRest_ = 0; // wheel delta not yet taken as a line, in eighths of a degree
    bool scrolling_ = false;
    bool applyingScroll_ = false;
};
