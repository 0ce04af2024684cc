// The main dialog's ways of looking at the picture, beside the scrollbar: zoom and pan of plane
// pictures, the turn of space pictures, the fitted view again, the coordinates under the
// pointer in the title, and the play of the checked construction along the curve. Each is a
// new way in to the views and the constructions; none changes what a control does.
#include "app/maindialog.h"

#include "platform/dialog.h"
#include "platform/inputloop.h"
#include "platform/picture.h"
#include "state/state.h"
#include "view/constructions.h"
#include "view/fit/navigate.h"
#include "view/planeview.h"
#include "view/readouts.h"
#include "view/spaceview.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace {

bool planePictureShown() {
    return AppState.curveDrawn && isPlaneKind(AppState.shownKind);
}

bool spacePictureShown() {
    return AppState.curveDrawn && isSpaceKind(AppState.shownKind);
}

QPointF areaCentre() {
    const Rect32& v = AppState.viewRect;
    return {(static_cast<double>(v.right) + v.left) / 2,
            (static_cast<double>(v.bottom) + v.top) / 2};
}

// A coordinate for the title: the readouts' fixed point with `decimals` decimals, a true minus
// sign for negative values.
QString titleNumber(Extended v, int decimals) {
    QString text;
    if (std::isnan(v)) {
        text = QStringLiteral("NaN");
    } else if (std::isinf(v)) {
        text = v > 0 ? QStringLiteral("Inf") : QStringLiteral("-Inf");
    } else {
        const int n = std::snprintf(nullptr, 0, "%3.*Lf", decimals, v);
        std::string s(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
        std::snprintf(s.data(), s.size() + 1, "%3.*Lf", decimals, v);
        text = QString::fromStdString(s);
    }
    return text.replace(QLatin1Char('-'), QChar(0x2212));
}

// Hands every event of the program to a function while it is installed on the application.
class EventWatch : public QObject {
  public:
    EventWatch(QObject* parent, std::function<bool(QEvent*)> fn)
        : QObject(parent), fn_(std::move(fn)) {}

  protected:
    bool eventFilter(QObject*, QEvent* event) override { return fn_(event); }

  private:
    std::function<bool(QEvent*)> fn_;
};

} // namespace

void MainDialog::setUpExploring() {
    animationWatch_ =
        new EventWatch(dialog_.get(), [this](QEvent* e) { return animationInput(e); });
    auto* area = dialog_->controlAs<platform::SurfaceControl>(ControlId::Main::kDrawArea);
    area->setMouseTracking(true);
    area->installEventFilter(this);
}

bool MainDialog::otherWindowOpen() const {
    if (platform::CapturedInputLoop::active()) return true;
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != dialog_.get()) return true;
    // A dialog opened over this one without its own loop (as the tests open them) counts too.
    return AppState.activeDialog && AppState.activeDialog != dialog_.get();
}

bool MainDialog::exploringBlocked() const {
    return action_.busy() || otherWindowOpen();
}

void MainDialog::zoomAboutCentre(Extended factor) {
    zoomPicture(factor, areaCentre());
}

void MainDialog::stopAnimationByKey() {
    if (animating()) feed(ScrollAction::Input::PlayInput, 0);
}

void MainDialog::redrawPicture() {
    if (!AppState.curveDrawn || !AppState.drawDC) return;
    if (isPlaneKind(AppState.shownKind))
        drawPlaneView();
    else
        drawSpaceView();
}

void MainDialog::zoomPicture(Extended factor, QPointF at) {
    if (animating()) {
        feed(ScrollAction::Input::PlayInput, 0); // a key stops the play and does nothing else
        return;
    }
    if (exploringBlocked() || !planePictureShown()) return;
    if (!zoomPlaneView(factor, at.x(), at.y())) return; // out of range: refused silently
    drawPlaneView();
    if (titleShowsPoint_) {
        auto* area = AppState.drawArea;
        showPointerCoordinates(area->mapFromGlobal(QCursor::pos()));
    }
}

void MainDialog::showInitialView() {
    if (animating()) {
        feed(ScrollAction::Input::PlayInput, 0);
        return;
    }
    if (exploringBlocked() || !AppState.curveDrawn) return;
    if (isPlaneKind(AppState.shownKind)) {
        resetPlaneView();
        drawPlaneView();
    } else {
        resetSpaceView();
        drawSpaceView();
    }
}

bool MainDialog::drawAreaEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::Wheel: {
        auto* we = static_cast<QWheelEvent*>(event);
        if (!(we->modifiers() & Qt::ControlModifier)) return false; // the plain wheel as ever
        if (exploringBlocked() || !planePictureShown()) {
            zoomRest_ = 0;
            return true;
        }
        // A notch of 120 is one step of 1.25; the small deltas of a touchpad add up.
        zoomRest_ = std::clamp(zoomRest_ + we->angleDelta().y(), -120 * 64, 120 * 64);
        const int steps = zoomRest_ / 120;
        zoomRest_ -= steps * 120;
        if (steps != 0)
            zoomPicture(std::pow(kZoomPerNotch, static_cast<Extended>(steps)), we->position());
        return true;
    }
    // A drag over the picture is an input of the scroll action, which holds it back while an
    // action or the play runs.
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::LeftButton || exploringBlocked()) return false;
        if (!planePictureShown() && !spacePictureShown()) return false;
        return feed(ScrollAction::Input::PicturePress, 0, me->position());
    }
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(event);
        const QPointF at = me->position();
        bool used = action_.dragging();
        if (used && (me->buttons() & Qt::LeftButton) && !exploringBlocked())
            used = feed(ScrollAction::Input::PictureMove, 0, at);
        showPointerCoordinates(at);
        return used;
    }
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::LeftButton) return false;
        return feed(ScrollAction::Input::PictureRelease);
    }
    case QEvent::Enter:
        showPointerCoordinates(static_cast<QEnterEvent*>(event)->position());
        return false;
    case QEvent::Leave:
        showPlainTitle();
        return false;
    default:
        return false;
    }
}

void MainDialog::showPointerCoordinates(QPointF at) {
    QWidget* area = AppState.drawArea;
    if (platform::CapturedInputLoop::active()) return; // the picker owns the title meanwhile
    if (!area || exploringBlocked() || !planePictureShown() ||
        !area->rect().contains(at.toPoint())) {
        showPlainTitle();
        return;
    }
    const Vec2 w = planeWorldPoint(at.x(), at.y());
    const int decimals = planeCoordinateDecimals(area->devicePixelRatioF());
    dialog_->setWindowTitle(QStringLiteral("TRAZOLA — x = %1  y = %2")
                                .arg(titleNumber(w.x, decimals), titleNumber(w.y, decimals)));
    titleShowsPoint_ = true;
}

void MainDialog::showPlainTitle() {
    if (!titleShowsPoint_) return;
    titleShowsPoint_ = false;
    dialog_->setWindowTitle(QStringLiteral("TRAZOLA"));
}

bool MainDialog::canAnimate() const {
    return AppState.curveDrawn && constructionEnabled(AppState.construction, AppState.shownKind);
}

void MainDialog::startAnimation() {
    if (animating() || !canAnimate() || platform::CapturedInputLoop::active()) return;
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != dialog_.get()) return;
    feed(ScrollAction::Input::PlayStart, AppState.scrollPos);
}

// The drag over the picture, as the scroll action lets it through.
void MainDialog::movePicture(double dx, double dy) {
    if (planePictureShown()) {
        if (panPlaneView(dx, dy)) drawPlaneView();
    } else if (spacePictureShown()) {
        turnSpaceView(dx * kTurnPerPixel, dy * kTurnPerPixel);
        drawSpaceView();
    }
}

bool MainDialog::animationInput(QEvent* event) {
    using In = ScrollAction::Input;
    switch (event->type()) {
    case QEvent::KeyPress:
        // The repeats of a key held are no new key.
        return static_cast<QKeyEvent*>(event)->isAutoRepeat() || feed(In::PlayInput, 0);
    case QEvent::Wheel:
        return feed(In::PlayInput, 2);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return feed(In::PlayInput, 1); // the click goes on to do what it does
    default:
        return false;
    }
}
