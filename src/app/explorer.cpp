#include "app/explorer.h"

#include "app/notify.h"
#include "platform/dialog.h"
#include "platform/inputloop.h"
#include "state/state.h"
#include "view/constructions.h"
#include "view/fit/navigate.h"
#include "view/planeview.h"
#include "view/spaceview.h"
#include "view/views.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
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

// The most significant digits a coordinate of the title shows: the extended reals tell no more
// apart.
constexpr int kTitleDigits = 20;

std::string printed(const char* format, int precision, Extended v) {
    const int n = std::snprintf(nullptr, 0, format, precision, v);
    std::string s(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    std::snprintf(s.data(), s.size() + 1, format, precision, v);
    return s;
}

} // namespace

QString titleNumber(Extended v, int decimals) {
    QString text;
    if (std::isnan(v)) {
        text = QStringLiteral("NaN");
    } else if (std::isinf(v)) {
        text = v > 0 ? QStringLiteral("Inf") : QStringLiteral("-Inf");
    } else {
        std::string s = printed("%3.*Lf", decimals, v);
        // The digits from the first one that is not zero on are the significant ones.
        const std::size_t first = s.find_first_of("123456789");
        const auto significant =
            first == std::string::npos
                ? 0
                : std::count_if(s.begin() + static_cast<std::ptrdiff_t>(first), s.end(),
                                [](char c) { return c >= '0' && c <= '9'; });
        if (significant > kTitleDigits) s = printed("%.*Le", kTitleDigits - 1, v);
        text = QString::fromStdString(s);
    }
    return text.replace(QLatin1Char('-'), QChar(0x2212));
}

namespace {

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

Explorer::Explorer(ExploreHost& host) : host_(host) {
    animationWatch_ = new EventWatch(this, [this](QEvent* e) { return animationInput(e); });
    area_ = host_.window().control(ControlId::Main::kDrawArea);
    area_->setMouseTracking(true);
    area_->installEventFilter(this);
    // A dialog over the window takes the pointer; when it goes, the pointer may be elsewhere.
    host_.window().installEventFilter(this);
    // A change of the view made elsewhere ("Reescala", "Ventana…"): the title follows it.
    pointerWatch_.setInterval(150);
    connect(&pointerWatch_, &QTimer::timeout, this, [this] {
        if (area_->isVisible() && !pointerOverArea()) pointerTakenAway();
    });
    listenForChanges(this, [this](Change c) {
        if (c == Change::View || c == Change::Curve) refreshTitle();
    });
}

Explorer::~Explorer() {
    area_->removeEventFilter(this);
    host_.window().removeEventFilter(this);
    qApp->removeEventFilter(animationWatch_);
}

bool Explorer::otherWindowOpen() const {
    if (platform::CapturedInputLoop::active()) return true;
    const QWidget* modal = QApplication::activeModalWidget();
    const QWidget* own = &host_.window();
    if (modal && modal != own) return true;
    // A dialog opened over this one without its own loop (as the tests open them) counts too.
    return AppState.activeDialog && AppState.activeDialog != own;
}

bool Explorer::exploringBlocked() const {
    return host_.scrollAction().busy() || otherWindowOpen();
}

void Explorer::zoomAboutCentre(Extended factor) {
    zoomPicture(factor, areaCentre());
}

void Explorer::stopAnimationByKey() {
    if (animating()) host_.feed(ScrollAction::Input::PlayInput, 0, {});
}

void Explorer::redrawPicture() {
    if (!AppState.curveDrawn || !AppState.drawDC) return;
    drawViewOf(AppState.shownKind);
}

void Explorer::zoomPicture(Extended factor, QPointF at) {
    if (animating()) {
        stopAnimationByKey();
        return;
    }
    if (exploringBlocked() || !planePictureShown()) return;
    if (!zoomPlaneView(factor, at.x(), at.y())) return; // out of range: refused silently
    drawPlaneView();
    viewChanged();
}

void Explorer::showInitialView() {
    if (animating()) {
        stopAnimationByKey();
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
    viewChanged();
}

void Explorer::viewChanged() {
    notifyChange(Change::View); // the title follows through its own listener
}

bool Explorer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == area_) return AppState.drawArea == area_ && areaEvent(event);
    if (watched == &host_.window()) {
        if (event->type() == QEvent::WindowBlocked)
            pointerTakenAway();
        else if (event->type() == QEvent::WindowUnblocked) {
            pointerMayHaveMoved();
        }
    }
    return false;
}

bool Explorer::wheelZoom(QWheelEvent* we) {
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

bool Explorer::areaEvent(QEvent* event) {
    using In = ScrollAction::Input;
    switch (event->type()) {
    case QEvent::Wheel:
        return wheelZoom(static_cast<QWheelEvent*>(event));
    // A drag over the picture is an input of the scroll action, which holds it back while an
    // action or the play runs.
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::LeftButton || exploringBlocked()) return false;
        if (!planePictureShown() && !spacePictureShown()) return false;
        return host_.feed(In::PicturePress, 0, me->position());
    }
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(event);
        const QPointF at = me->position();
        bool used = host_.scrollAction().dragging();
        if (used && (me->buttons() & Qt::LeftButton) && !exploringBlocked())
            used = host_.feed(In::PictureMove, 0, at);
        pointerInArea_ = true;
        pointer_ = at;
        showPointerCoordinates(at);
        return used;
    }
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::LeftButton) return false;
        return host_.feed(In::PictureRelease, 0, {});
    }
    case QEvent::Enter:
        // A closing menu sends the area an Enter at the pointer's place before the menu, which
        // may have left the window meanwhile: where the pointer is now decides.
        if (area_->isVisible()) {
            pointerMayHaveMoved();
        } else {
            pointerInArea_ = true;
            pointer_ = static_cast<QEnterEvent*>(event)->position();
            showPointerCoordinates(pointer_);
        }
        return false;
    case QEvent::Leave:
        pointerInArea_ = false;
        showPlainTitle();
        return false;
    default:
        return false;
    }
}

void Explorer::refreshTitle() {
    if (pointerInArea_)
        showPointerCoordinates(pointer_);
    else
        showPlainTitle();
}

void Explorer::pointerTakenAway() {
    pointerInArea_ = false;
    showPlainTitle();
}

bool Explorer::pointerOverArea() const {
    const QPoint global = QCursor::pos();
    return area_->rect().contains(area_->mapFromGlobal(global)) &&
           QApplication::widgetAt(global) == area_;
}

void Explorer::pointerMayHaveMoved() {
    if (!area_->isVisible()) {
        // Not shown (as the tests drive it): the pointer is where the area last saw it.
        if (pointerInArea_) showPointerCoordinates(pointer_);
        return;
    }
    pointerInArea_ = pointerOverArea();
    if (pointerInArea_) {
        pointer_ = area_->mapFromGlobal(QCursor::pos());
        showPointerCoordinates(pointer_);
    } else {
        showPlainTitle();
    }
}

void Explorer::showPointerCoordinates(QPointF at) {
    if (platform::CapturedInputLoop::active()) return; // the picker owns the title meanwhile
    if (!AppState.drawArea || exploringBlocked() || !planePictureShown() ||
        !area_->rect().contains(at.toPoint())) {
        showPlainTitle();
        return;
    }
    const Vec2 w = planeWorldPoint(at.x(), at.y());
    const int decimals = planeCoordinateDecimals(area_->devicePixelRatioF());
    host_.window().setWindowTitle(QStringLiteral("TRAZOLA — x = %1  y = %2")
                                      .arg(titleNumber(w.x, decimals), titleNumber(w.y, decimals)));
    titleShowsPoint_ = true;
    if (!pointerWatch_.isActive()) pointerWatch_.start();
}

void Explorer::showPlainTitle() {
    pointerWatch_.stop();
    if (!titleShowsPoint_) return;
    titleShowsPoint_ = false;
    host_.window().setWindowTitle(QStringLiteral("TRAZOLA"));
}

bool Explorer::canAnimate() const {
    return AppState.curveDrawn && constructionEnabled(AppState.construction, AppState.shownKind);
}

void Explorer::startAnimation() {
    if (animating() || !canAnimate() || platform::CapturedInputLoop::active()) return;
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != &host_.window()) return;
    host_.feed(ScrollAction::Input::PlayStart, AppState.scrollPos, {});
}

void Explorer::movePicture(double dx, double dy) {
    if (planePictureShown()) {
        if (!panPlaneView(dx, dy)) return;
        drawPlaneView();
    } else if (spacePictureShown()) {
        turnSpaceView(dx * kTurnPerPixel, dy * kTurnPerPixel);
        drawSpaceView();
    } else {
        return;
    }
    viewChanged();
}

void Explorer::followPlay(bool playing) {
    if (playing == watching_) return;
    watching_ = playing;
    if (watching_)
        qApp->installEventFilter(animationWatch_);
    else
        qApp->removeEventFilter(animationWatch_);
}

bool Explorer::animationInput(QEvent* event) {
    using In = ScrollAction::Input;
    switch (event->type()) {
    case QEvent::KeyPress:
        // The repeats of a key held are no new key.
        return static_cast<QKeyEvent*>(event)->isAutoRepeat() || host_.feed(In::PlayInput, 0, {});
    case QEvent::Wheel:
        return host_.feed(In::PlayInput, 2, {});
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return host_.feed(In::PlayInput, 1, {}); // the click goes on to do what it does
    default:
        return false;
    }
}
