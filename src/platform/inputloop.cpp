#include "platform/inputloop.h"

#include "platform/hooks.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

namespace platform {

namespace {
enum class Verdict { Pass, Forward, Swallow };

// What the loop does with an event: hands user input on, swallows the input-like events
// that would make a widget react (hover, enter and leave, shortcuts, context menus, touch,
// tablets, the frame's close button), and lets everything else pass.
Verdict classify(const QEvent* e) {
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return Verdict::Forward;
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
    case QEvent::ContextMenu:
    case QEvent::ToolTip:
    case QEvent::WhatsThis:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
    case QEvent::InputMethod:
    case QEvent::Gesture:
    case QEvent::NativeGesture:
    case QEvent::Close:
        return Verdict::Swallow;
    default:
        return Verdict::Pass;
    }
}

InputMessage toMessage(const QEvent* e) {
    InputMessage m;
    m.global = QCursor::pos();
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
        const auto* me = static_cast<const QMouseEvent*>(e);
        m.global = me->globalPosition().toPoint();
        const bool left = me->button() == Qt::LeftButton;
        if (e->type() == QEvent::MouseMove)
            m.kind = InputKind::Move;
        else if (e->type() == QEvent::MouseButtonRelease)
            m.kind = left ? InputKind::LeftRelease : InputKind::Other;
        else
            m.kind = left ? InputKind::LeftPress : InputKind::Other;
        break;
    }
    case QEvent::Wheel:
        m.global = static_cast<const QWheelEvent*>(e)->globalPosition().toPoint();
        break;
    default:
        break;
    }
    return m;
}
} // namespace

CapturedInputLoop::CapturedInputLoop(std::function<void(const InputMessage&)> onInput)
    : onInput_(std::move(onInput)) {
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_, &QTimer::timeout, this, [this] {
        // The call may ask for the next wake-up, which replaces wake_.
        std::function<void()> fn = std::move(wake_);
        wake_ = nullptr;
        if (fn) fn();
    });
}

CapturedInputLoop::~CapturedInputLoop() = default;

bool CapturedInputLoop::active() {
    return PlatformHooks.activeLoops > 0;
}

void CapturedInputLoop::run() {
    if (quit_ || !QCoreApplication::instance()) return;
    QEventLoop loop;
    loop_ = &loop;
    QCoreApplication::instance()->installEventFilter(this);
    ++PlatformHooks.activeLoops;
    loop.exec();
    --PlatformHooks.activeLoops;
    QCoreApplication::instance()->removeEventFilter(this);
    loop_ = nullptr;
    timer_->stop();
}

void CapturedInputLoop::quit() {
    quit_ = true;
    if (loop_) loop_->quit();
}

void CapturedInputLoop::wakeAfter(int msec, std::function<void()> fn) {
    wake_ = std::move(fn);
    timer_->start(msec < 0 ? 0 : msec);
}

bool CapturedInputLoop::eventFilter(QObject* watched, QEvent* e) {
    // Each event is taken where it is first delivered (the window, before its widgets), so a
    // message reaches the picker once; the widgets never see it.
    switch (classify(e)) {
    case Verdict::Pass:
        return QObject::eventFilter(watched, e);
    case Verdict::Swallow:
        // Accepting a shortcut override sends the key on as a plain key press, which the loop
        // then takes; a close request is refused.
        if (e->type() == QEvent::ShortcutOverride)
            e->accept();
        else if (e->type() == QEvent::Close)
            e->ignore();
        return true;
    case Verdict::Forward:
        if (!quit_ && onInput_) onInput_(toMessage(e));
        return true;
    }
    return true;
}

} // namespace platform
