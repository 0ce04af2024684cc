// The ways of looking at the picture in the main window, beside the scrollbar: zoom and pan of
// plane pictures, the turn of space pictures, the fitted view again, the coordinates under the
// pointer in the title, and the play of the checked construction along the curve. Each is a
// new way in to the views and the constructions; none changes what a control does.
#pragma once

#include "state/basics.h"
#include "view/scrollaction.h"

#include <QObject>
#include <QPointF>
#include <QString>
#include <QTimer>

class QEvent;
class QWheelEvent;

namespace platform {
class Dialog;
}

// One notch of the wheel (120 eighths of a degree), and one zoom key, zoom by this factor.
constexpr Extended kZoomPerNotch = 1.25L;

// A coordinate for the title: fixed point with `decimals` decimals, or, when that would show more
// than 20 significant digits (more than the extended reals tell apart), scientific notation
// with 20; a true minus sign for negative values; "NaN", "Inf".
QString titleNumber(Extended v, int decimals);

// What the exploring needs of the window that owns it.
class ExploreHost {
  public:
    virtual ~ExploreHost() = default;
    virtual platform::Dialog& window() = 0;
    virtual const ScrollAction& scrollAction() const = 0;
    // One input of the scroll action, which decides what a drag or the play does; whether the
    // input is used up.
    virtual bool feed(ScrollAction::Input in, int value, QPointF at) = 0;
};

class Explorer : public QObject {
  public:
    // Watches the host's drawing area (its wheel, drags, the pointer over it).
    explicit Explorer(ExploreHost& host);
    ~Explorer() override;

    // Zooms the plane picture by `factor` about (x, y), logical pixels of the drawing area,
    // and draws it again; nothing while exploring is blocked or no plane curve is shown; while
    // the play runs the play stops instead (a key stops it and does nothing else).
    void zoomPicture(Extended factor, QPointF at);
    // The zoom keys: zoomPicture about the middle of the drawing area.
    void zoomAboutCentre(Extended factor);
    // "Vista inicial", Ctrl+0: the view fitted to the curve again.
    void showInitialView();
    // "Animar", the space bar on the scrollbar: the play of the checked construction from the
    // current position to the end of the curve.
    void startAnimation();
    // A key while the play runs: the play stops, and the key does nothing else.
    void stopAnimationByKey();
    bool animating() const { return host_.scrollAction().playing(); }
    // A curve drawn and a construction enabled for the kind shown.
    bool canAnimate() const;
    // The drag over the picture, as the scroll action lets it through: a pan of a plane
    // curve, a turn of a space curve, by (dx, dy) logical pixels.
    void movePicture(double dx, double dy);
    // Draws the picture of the curve shown again in its view; nothing without a curve.
    void redrawPicture();

    // Whether the start point is being picked or another window of the program is open over
    // the host.
    bool otherWindowOpen() const;
    // otherWindowOpen(), or a scroll action (or the play) runs: zoom, pan, turn, reset and the
    // coordinates wait.
    bool exploringBlocked() const;

    // The title without coordinates (while the point moves, a menu or a dialog is open).
    void showPlainTitle();
    // A menu or a window takes the pointer: no coordinates until it comes back.
    void pointerTakenAway();
    // The pointer may have moved without the area seeing it (a menu or a dialog was open
    // over it): the title shows the coordinates under it now, or none when it is elsewhere.
    void pointerMayHaveMoved();
    // The play started or ended: while it runs every key, click and wheel of the program comes
    // here first.
    void followPlay(bool playing);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool areaEvent(QEvent* event);
    // Ctrl + the wheel over the area: the zoom about the pointer. True when the event is used
    // up (the plain wheel is not).
    bool wheelZoom(QWheelEvent* event);
    // An event anywhere in the program while the play runs: keys, clicks and the wheel stop
    // it (the key and the wheel do nothing else). True when the event is used up.
    bool animationInput(QEvent* event);
    // The title: the coordinates of the world point under (x, y) of the drawing area, or
    // "TRAZOLA" when there are none to show.
    void showPointerCoordinates(QPointF at);
    // After a change of the view: the coordinates under a still pointer follow it, and the
    // other windows are told.
    void viewChanged();
    // Whether the pointer is over the area now, with no other window above it there.
    bool pointerOverArea() const;
    // The title for the pointer where the area last saw it.
    void refreshTitle();

    ExploreHost& host_;
    // While the title shows coordinates: checks that the pointer is still over the area, for
    // the window system does not always say when it leaves (a menu or a dialog closed under
    // it, a pointer moved off a window without a window manager).
    QTimer pointerWatch_;
    QWidget* area_ = nullptr;
    int zoomRest_ = 0; // Ctrl + wheel delta not yet taken as a zoom step, eighths of a degree
    bool titleShowsPoint_ = false;
    bool pointerInArea_ = false;        // the area saw the pointer come in and not leave
    QPointF pointer_;                   // where it saw it last
    QObject* animationWatch_ = nullptr; // the program-wide filter that feeds animationInput
    bool watching_ = false;             // animationWatch_ is installed
};
