#include "view/picker.h"

#include "platform/convert.h"
#include "platform/dialog.h"
#include "platform/inputloop.h"
#include "platform/surface.h"
#include "view/drawing.h"

#include <QBitmap>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

// The half-side of the unit square in pixels. The record holds it as a real; its values are
// always whole numbers of pixels.
std::int32_t unit() {
    return platform::roundSaturate(AppState.pickerUnit);
}

// The origin moves by the pointer's overshoot, as often as the user likes; it is kept far
// inside the 32-bit range so that the frame's corners stay representable.
constexpr std::int64_t kCentreLimit = 1 << 28;

// The rubber band from the press point to `end`, in XOR with the Magenta pen (green on white).
void drawBand(ScreenPoint end) {
    selectPen(Colour::Magenta);
    setRasterMode(kXorDraw);
    drawLine(AppState.drawDC, AppState.pickerStart, end);
}

} // namespace

void drawPickerFrame(bool axes, bool erase) {
    selectPen(Colour::Grey);
    setRasterMode(erase ? kXorErase : kXorDraw);
    if (platform::Surface* s = AppState.drawDC) {
        const Rect16& d = AppState.drawRect;
        const int cx = AppState.pickerCentre.x, cy = AppState.pickerCentre.y, u = unit();
        if (axes) {
            s->moveTo(d.left, cy);
            s->lineTo(d.right, cy);
            s->moveTo(cx, d.top);
            s->lineTo(cx, d.bottom);
        }
        // Each side leaves out its end pixel, so every corner is drawn once.
        s->moveTo(cx - u, cy - u);
        s->lineTo(cx + u, cy - u);
        s->lineTo(cx + u, cy + u);
        s->lineTo(cx - u, cy + u);
        s->lineTo(cx - u, cy - u);
    }
    setCopyMode();
}

void drawCornerMarks() {
    const int cx = AppState.pickerCentre.x, cy = AppState.pickerCentre.y, u = unit();
    const int x1 = cx - u - 4, x2 = cx + u + 4, y1 = cy - u - 4, y2 = cy + u + 4;
    const ScreenPoint corners[4] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    for (const ScreenPoint& c : corners) {
        drawLine(AppState.drawDC, {c.x - 2, c.y - 2}, {c.x + 2, c.y + 2});
        drawLine(AppState.drawDC, {c.x + 2, c.y - 2}, {c.x - 2, c.y + 2});
    }
}

const char* pickerTitle(StartPointPicker::Step step) {
    using Step = StartPointPicker::Step;
    switch (step) {
    case Step::Settling:
    case Step::Scale:
    case Step::Following:
        return "TRAZOLA — arrastre el borde del cuadrado para fijar la escala";
    case Step::Animating:
    case Step::Dragging:
        return "TRAZOLA — pulse y arrastre desde el punto inicial en la dirección de la curva";
    case Step::Done:
        break;
    }
    return "TRAZOLA";
}

QImage pickerCursorImage(int n) {
    if (n < 1 || n > 7) return {};
    platform::initResources();
    return QImage(QStringLiteral(":/cursor_%1.xbm").arg(n));
}

QCursor pickerCursor(int n, double ratio) {
    const int k = std::max(1, static_cast<int>(std::lround(ratio)));
    QImage img = pickerCursorImage(n);
    if (k > 1) img = img.scaled(img.size() * k, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QBitmap shape = QBitmap::fromImage(img);
    // Black where the shape is set, transparent elsewhere: the shape is its own mask.
    return QCursor(shape, shape, 0, 0);
}

// --- The state machine ---

void StartPointPicker::start(std::int64_t now) {
    clock_ = now;
    step_ = Step::Settling;
    waiting_ = Wait::None;
    queue_.clear();
    cursor_ = kArrowCursor;
    marksShown_ = false;
    idleBlinkAt_ = now + kIdleBlinkPause;
    clearDrawArea();
    const Rect16& r = AppState.drawRect;
    AppState.pickerCentre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    AppState.pickerUnit =
        (r.bottom - r.top < r.right - r.left ? r.bottom - r.top : r.right - r.left) / 8;
    drawPickerFrame(true, false);
}

void StartPointPicker::receive(Input kind, ScreenPoint p, std::int64_t now) {
    advance(now);
    if (done()) return;
    const Message m{kind, p};
    if (waiting_ == Wait::None) {
        handle(m);
        return;
    }
    // Held up by the wait. A run of pointer moves (or of other messages, such as a key's
    // auto-repeat) keeps only its last one, as the window system's queue does.
    if (!queue_.empty() && (kind == Input::Move || kind == Input::Other) &&
        queue_.back().kind == kind)
        queue_.back() = m;
    else
        queue_.push_back(m);
}

std::int64_t StartPointPicker::nextTime() const {
    const std::int64_t w = wakeTime(), b = blinkTime();
    return w < 0 ? b : (b < 0 ? w : std::min(w, b));
}

void StartPointPicker::advance(std::int64_t now) {
    for (;;) {
        if (waiting_ == Wait::None && blinkTime() >= 0 && idleBlinkAt_ <= now) {
            // Whole blinks leave the picture as it was: a long gap skips them but the last.
            constexpr std::int64_t kCycle = 400 + kIdleBlinkPause;
            idleBlinkAt_ += (now - idleBlinkAt_) / kCycle * kCycle;
            clock_ = idleBlinkAt_;
            beginBlink(); // the timer's blink
            continue;
        }
        if (waiting_ == Wait::None || wakeAt_ > now) break;
        clock_ = wakeAt_;
        finishWait();
        while (waiting_ == Wait::None && !queue_.empty() && !done()) {
            const Message m = queue_.front();
            queue_.pop_front();
            handle(m);
        }
    }
    if (done()) queue_.clear();
    clock_ = std::max(clock_, now);
}

void StartPointPicker::beginWait(Wait w, int msec) {
    waiting_ = w;
    wakeAt_ = clock_ + msec;
}

// One blink of the corners: 200 ms, the marks, 200 ms, the marks again (removing them).
void StartPointPicker::beginBlink() {
    selectPen(Colour::Grey);
    beginWait(Wait::BlinkShow, 200);
}

void StartPointPicker::beginAnimation() {
    step_ = Step::Animating;
    animationCount_ = 0;
    cursor_ = 1;
}

void StartPointPicker::finishWait() {
    const Wait w = waiting_;
    waiting_ = Wait::None;
    switch (w) {
    case Wait::None:
        break;
    case Wait::BlinkShow:
        selectPen(Colour::Grey);
        setRasterMode(kXorDraw);
        drawCornerMarks();
        marksShown_ = true;
        beginWait(Wait::BlinkHide, 200);
        break;
    case Wait::BlinkHide:
        selectPen(Colour::Grey);
        setRasterMode(kXorErase);
        drawCornerMarks();
        marksShown_ = false;
        setCopyMode();
        idleBlinkAt_ = clock_ + kIdleBlinkPause;
        break;
    case Wait::Follow:
        follow(held_);
        break;
    case Wait::Animate:
        ++animationCount_;
        cursor_ = animationCount_ % 7 + 1;
        break;
    }
}

std::int32_t StartPointPicker::distanceFromCentre(ScreenPoint p) const {
    const std::int64_t dx = static_cast<std::int64_t>(p.x) - AppState.pickerCentre.x;
    const std::int64_t dy = static_cast<std::int64_t>(p.y) - AppState.pickerCentre.y;
    return static_cast<std::int32_t>(std::max(std::llabs(dx), std::llabs(dy))); // the max-norm
}

void StartPointPicker::handle(const Message& m) {
    switch (step_) {
    case Step::Settling:
        if (m.kind == Input::LeftPress)
            beginBlink();
        else
            step_ = Step::Scale; // this message only ends the settling
        break;
    case Step::Scale: {
        if (m.kind != Input::LeftPress) {
            beginBlink();
            break;
        }
        const std::int32_t r = distanceFromCentre(m.p);
        if (std::abs(r - unit()) >= 4) break; // not on the border: no grab
        drawPickerFrame(false, true);
        // A unit of 0 would put the start point at infinity: the square keeps one pixel.
        AppState.pickerUnit = std::max(r, 1);
        drawPickerFrame(false, false);
        step_ = Step::Following;
        break;
    }
    case Step::Following:
        held_ = m;
        beginWait(Wait::Follow, 2);
        break;
    case Step::Animating:
        if (m.kind != Input::LeftPress) {
            beginWait(Wait::Animate, 100);
            break;
        }
        cursor_ = kNoCursor;
        AppState.pickerStart = m.p;
        bandEnd_ = m.p;
        drawBand(bandEnd_);
        step_ = Step::Dragging;
        break;
    case Step::Dragging:
        if (m.kind == Input::LeftRelease) {
            endDrag(m.p);
        } else if (!(m.p == bandEnd_)) {
            drawBand(bandEnd_); // removes the band drawn last
            bandEnd_ = m.p;
            drawBand(bandEnd_);
        }
        break;
    case Step::Done:
        break;
    }
}

// The border follows the pointer. When the pointer is outside DrawArea the origin moves away
// from the side it left by the overshoot, and the axes move with it.
void StartPointPicker::follow(const Message& m) {
    const std::int32_t r = std::max(distanceFromCentre(m.p), 1);
    if (r != unit()) {
        const Rect16& d = AppState.drawRect;
        std::int64_t ox = d.left - static_cast<std::int64_t>(m.p.x);
        if (ox < 0) ox = std::min<std::int64_t>(d.right - static_cast<std::int64_t>(m.p.x), 0);
        std::int64_t oy = d.top - static_cast<std::int64_t>(m.p.y);
        if (oy < 0) oy = std::min<std::int64_t>(d.bottom - static_cast<std::int64_t>(m.p.y), 0);
        if (ox != 0 || oy != 0) {
            drawPickerFrame(true, true);
            AppState.pickerUnit = r;
            ScreenPoint& c = AppState.pickerCentre;
            c.x = static_cast<std::int32_t>(std::clamp(c.x + ox, -kCentreLimit, kCentreLimit));
            c.y = static_cast<std::int32_t>(std::clamp(c.y + oy, -kCentreLimit, kCentreLimit));
            drawPickerFrame(true, false);
        } else {
            drawPickerFrame(false, true);
            AppState.pickerUnit = r;
            drawPickerFrame(false, false);
        }
    }
    if (m.kind == Input::LeftRelease) beginAnimation();
}

// The release: the band goes, and the press point and the drag vector become the results in
// world units (world y up). A drag of zero length starts the direction step again.
void StartPointPicker::endDrag(ScreenPoint end) {
    drawBand(bandEnd_);
    setCopyMode();
    const ScreenPoint c = AppState.pickerCentre, s = AppState.pickerStart;
    const Extended u = unit();
    AppState.startPoint = {toSingle(static_cast<Extended>(s.x - c.x) / u),
                           toSingle(static_cast<Extended>(c.y - s.y) / u)};
    AppState.startDirection = {toSingle(static_cast<Extended>(end.x - s.x) / u),
                               toSingle(static_cast<Extended>(s.y - end.y) / u)};
    if (end == s)
        beginAnimation();
    else
        step_ = Step::Done;
}

// --- The pick in the program: the state machine in a captured event loop ---

void pickStartPoint() {
    StartPointPicker picker;
    QElapsedTimer clock;
    clock.start();
    std::array<QCursor, 8> shapes;
    const double ratio =
        AppState.drawArea ? AppState.drawArea->devicePixelRatioF() : qApp->devicePixelRatio();
    for (int n = 1; n <= 7; ++n)
        shapes[n] = pickerCursor(n, ratio);
    int shown = StartPointPicker::kArrowCursor;
    // The pick shows its own pointer shapes over whatever the dialog left (the hourglass).
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);

    // The main window's title says what to do at each stage, and comes back when the pick ends.
    QWidget* window = AppState.drawArea ? AppState.drawArea->window() : nullptr;
    const QString title = window ? window->windowTitle() : QString();
    auto showStage = [&] {
        if (!window) return;
        const QString t = picker.done() ? title : QString::fromUtf8(pickerTitle(picker.step()));
        if (window->windowTitle() != t) window->setWindowTitle(t);
    };

    platform::CapturedInputLoop* loopRef = nullptr;
    std::function<void()> sync = [&] {
        showStage();
        const int c = picker.cursor();
        if (c != shown) {
            shown = c;
            if (c == StartPointPicker::kNoCursor)
                QGuiApplication::changeOverrideCursor(Qt::BlankCursor);
            else if (c == StartPointPicker::kArrowCursor)
                QGuiApplication::changeOverrideCursor(Qt::ArrowCursor);
            else
                QGuiApplication::changeOverrideCursor(shapes[c]);
        }
        if (picker.done()) {
            loopRef->quit();
        } else if (picker.nextTime() >= 0) {
            const std::int64_t due = picker.nextTime() - clock.elapsed();
            loopRef->wakeAfter(static_cast<int>(std::max<std::int64_t>(due, 0)), [&] {
                picker.advance(clock.elapsed());
                sync();
            });
        }
    };
    platform::CapturedInputLoop loop([&](const platform::InputMessage& m) {
        QPoint p = m.global;
        if (AppState.drawArea) p = AppState.drawArea->mapFromGlobal(p);
        StartPointPicker::Input kind = StartPointPicker::Input::Other;
        switch (m.kind) {
        case platform::InputKind::LeftPress:
            kind = StartPointPicker::Input::LeftPress;
            break;
        case platform::InputKind::LeftRelease:
            kind = StartPointPicker::Input::LeftRelease;
            break;
        case platform::InputKind::Move:
            kind = StartPointPicker::Input::Move;
            break;
        case platform::InputKind::Other:
            break;
        }
        picker.receive(kind, {p.x(), p.y()}, clock.elapsed());
        sync();
    });
    loopRef = &loop;
    picker.start(clock.elapsed());
    sync();
    loop.run();
    showStage();
    QGuiApplication::restoreOverrideCursor();
}
