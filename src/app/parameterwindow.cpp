/*
 * Turns slider moves, typed numbers and a timed play into values in AppState.parameters and has
 * the curve shown computed again from them. Slider moves are gathered by a zero-delay timer and
 * the play calls runStep directly. Either way the marks of a step stay open until endSteps closes
 * them. Typed numbers go through recomputeNow, which draws no marks. The window also listens for
 * curve changes: ownChange_ hides the ones it causes itself, while a change from elsewhere drops
 * the work in progress and rebuilds the rows.
 */
#include "app/parameterwindow.h"

#include "app/notify.h"
#include "app/parameters.h"
#include "app/placement.h"
#include "formula/formula.h"
#include "platform/dialog.h"
#include "platform/text.h"
#include "state/errors.h"
#include "state/state.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Becomes null by itself when the window is destroyed, which WA_DeleteOnClose brings about after a
// close, so the next call to showParameterWindow builds a new one.
QPointer<ParameterWindow> openWindow;

constexpr const char* kLetters[3] = {"p", "q", "r"};

CurveParameter& parameter(int i) {
    return AppState.parameters[static_cast<std::size_t>(i)];
}

// A value as its field shows it: enough digits to tell the slider's steps apart, no more.
QString numberText(Extended v) {
    return QString::number(static_cast<double>(v), 'g', 12);
}

// The slider's step nearest to the value in its range.
int sliderPosition(const CurveParameter& p) {
    // An empty range puts the handle at 0 and avoids a division by zero. Otherwise a value of 1 in
    // 0..2 gives 1 / 2 * 200 = step 100.
    if (!(p.max > p.min)) return 0;
    const Extended f = (p.value - p.min) / (p.max - p.min) * ParameterWindow::kSteps;
    return static_cast<int>(std::clamp<Extended>(std::rint(f), 0, ParameterWindow::kSteps));
}

// The value at step `position` of the slider.
Extended valueAt(const CurveParameter& p, int position) {
    // The last step returns the maximum itself, free of rounding. Below it, step 50 in 0..2 gives
    // 0 + 2 * 50 / 200 = 0.5.
    if (position >= ParameterWindow::kSteps) return p.max;
    return p.min + (p.max - p.min) * position / ParameterWindow::kSteps;
}

// Started once at first use and never restarted: a play keeps its own start in playStart_ and
// works with the difference.
QElapsedTimer& playClock() {
    static QElapsedTimer c;
    if (!c.isValid()) c.start();
    return c;
}

} // namespace

ParameterWindow::ParameterWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("trazolaParameters"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Parámetros"));
    auto* layout = new QVBoxLayout(this);
    grid_ = new QGridLayout;
    grid_->setColumnStretch(1, 1);
    layout->addLayout(grid_);
    none_ = new QLabel(QStringLiteral("La curva no usa parámetros: escriba p, q o r en sus "
                                      "fórmulas y pulse «Aceptar»."),
                       this);
    none_->setWordWrap(true);
    layout->addWidget(none_);
    play_ = new QPushButton(QStringLiteral("&Animar parámetro"), this);
    play_->setObjectName(QStringLiteral("trazolaParameterPlay"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(play_);
    layout->addLayout(buttons);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("trazolaParameterStatus"));
    status_->setWordWrap(true);
    // Room for two lines is kept even when the status is empty, so a short reason appearing during
    // a drag does not push the rows about.
    status_->setMinimumHeight(status_->fontMetrics().height() * 2);
    layout->addWidget(status_);

    // With an interval of 0 the timer fires once control is back in the event loop, so slider
    // moves that arrive before then share one computation.
    stepTimer_ = new QTimer(this);
    stepTimer_->setSingleShot(true);
    stepTimer_->setInterval(0);
    connect(stepTimer_, &QTimer::timeout, this, [this] { runStep(); });
    playTimer_ = new QTimer(this);
    playTimer_->setInterval(15);
    connect(playTimer_, &QTimer::timeout, this, [this] { playTick(); });
    connect(play_, &QPushButton::clicked, this, [this] { startPlay(); });
    // Without the ownChange_ test each step would rebuild the rows and delete the very slider
    // being dragged. The registration ends with the window, its owner.
    listenForChanges(this, [this](Change c) {
        if (c == Change::Curve && !ownChange_) curveChanged();
    });
    rebuildRows();
}

// Deleting the window directly does not pass through closeEvent, so a play may still have its
// filter on the application here.
ParameterWindow::~ParameterWindow() {
    if (playing_) qApp->removeEventFilter(this);
}

QString ParameterWindow::statusText() const {
    return status_->text();
}

void ParameterWindow::rebuildRows() {
    // Emptied before the widgets are deleted, so that the event filter and the accessors cannot
    // meet a dangling pointer while they go.
    rows_ = {};
    while (QLayoutItem* item = grid_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    int line = 0;
    bool any = false;
    for (int i = 0; i < kParameterCount; ++i) {
        if (!parameter(i).used) continue;
        if (!any) {
            grid_->addWidget(new QLabel(QStringLiteral("valor"), this), line, 2);
            grid_->addWidget(new QLabel(QStringLiteral("mín"), this), line, 3);
            grid_->addWidget(new QLabel(QStringLiteral("máx"), this), line, 4);
            ++line;
        }
        any = true;
        Row& r = rows_[static_cast<std::size_t>(i)];
        r.letter = new QLabel(QString::fromLatin1(kLetters[i]), this);
        r.slider = new QSlider(Qt::Horizontal, this);
        r.slider->setRange(0, kSteps);
        r.slider->setSingleStep(1);
        r.slider->setPageStep(10);
        r.slider->setMinimumWidth(r.slider->fontMetrics().horizontalAdvance(QStringLiteral("0")) *
                                  20);
        r.value = new QLineEdit(this);
        r.min = new QLineEdit(this);
        r.max = new QLineEdit(this);
        for (QLineEdit* e : {r.value, r.min, r.max})
            e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0")) * 9);
        r.letter->setBuddy(r.value);
        grid_->addWidget(r.letter, line, 0);
        grid_->addWidget(r.slider, line, 1);
        grid_->addWidget(r.value, line, 2);
        grid_->addWidget(r.min, line, 3);
        grid_->addWidget(r.max, line, 4);
        ++line;
        for (QWidget* w : {static_cast<QWidget*>(r.slider), static_cast<QWidget*>(r.value),
                           static_cast<QWidget*>(r.min), static_cast<QWidget*>(r.max)})
            w->installEventFilter(this);
        connect(r.slider, &QSlider::valueChanged, this, [this, i](int v) { sliderMoved(i, v); });
        connect(r.slider, &QSlider::sliderReleased, this, [this] { endSteps(); });
        connect(r.value, &QLineEdit::returnPressed, this, [this, i] { valueTyped(i); });
        connect(r.min, &QLineEdit::returnPressed, this, [this, i] { rangeTyped(i); });
        connect(r.max, &QLineEdit::returnPressed, this, [this, i] { rangeTyped(i); });
        showValues(i);
        // Keeps the row to play if its parameter is still used, else takes the first used one:
        // with only r used, 0 becomes 2.
        if (!parameter(focusedRow_).used) focusedRow_ = i;
    }
    none_->setVisible(!any);
    play_->setEnabled(any);
    status_->clear();
    // The tab order of the rows, then the play button.
    QWidget* previous = nullptr;
    for (const Row& r : rows_) {
        if (!r.slider) continue;
        for (QWidget* w : {static_cast<QWidget*>(r.slider), static_cast<QWidget*>(r.value),
                           static_cast<QWidget*>(r.min), static_cast<QWidget*>(r.max)}) {
            if (previous) setTabOrder(previous, w);
            previous = w;
        }
    }
    if (previous) setTabOrder(previous, play_);
}

void ParameterWindow::showValues(int i) {
    const Row& r = rows_[static_cast<std::size_t>(i)];
    if (!r.slider) return;
    const CurveParameter& p = parameter(i);
    r.value->setText(numberText(p.value));
    r.min->setText(numberText(p.min));
    r.max->setText(numberText(p.max));
    // Without the blocker setValue would reach sliderMoved and round the value to a slider step:
    // 0.333 in 0..2 sits at step 33 and would turn into 0.33.
    const QSignalBlocker quiet(r.slider);
    r.slider->setValue(sliderPosition(p));
}

void ParameterWindow::sliderMoved(int i, int position) {
    CurveParameter& p = parameter(i);
    p.value = valueAt(p, position);
    rows_[static_cast<std::size_t>(i)].value->setText(numberText(p.value));
    requestStep();
}

void ParameterWindow::requestStep() {
    stepPending_ = true;
    // A running timer is left alone. The step reads the parameter only when it runs, so moves to
    // 10, 11 and 12 before the timer fires compute the curve once, for 12.
    if (!stepTimer_->isActive()) stepTimer_->start();
}

void ParameterWindow::runStep() {
    if (!stepPending_) return;
    // Cleared before the computation, so a request made from here on counts as a new step.
    stepPending_ = false;
    ++computations_;
    ownChange_ = true;
    const ErrorCode code = stepParameters();
    ownChange_ = false;
    // Set even when the value was refused, so that endSteps still clears up after the step.
    stepsOpen_ = true;
    showStatus(code);
}

void ParameterWindow::endSteps() {
    // Runs the waiting step first, so the last slider position is computed before the marks go.
    // With nothing pending or open, a further call changes nothing, which lets several events
    // report the same end.
    if (stepPending_) runStep();
    stepTimer_->stop();
    if (!stepsOpen_) return;
    stepsOpen_ = false;
    endParameterSteps();
}

void ParameterWindow::recomputeNow() {
    // Open steps are closed first; the computation that follows draws no construction, so
    // stepsOpen_ stays false and no end is owed.
    endSteps();
    ++computations_;
    ownChange_ = true;
    const ErrorCode code = recomputeCurveShown();
    ownChange_ = false;
    showStatus(code);
}

void ParameterWindow::showStatus(int code) {
    status_->setText(QString::fromStdString(parameterErrorText(static_cast<ErrorCode>(code))));
}

void ParameterWindow::valueTyped(int i) {
    Row& r = rows_[static_cast<std::size_t>(i)];
    stopPlay();
    const NumberResult n = readFieldNumber(platform::toWin1252(r.value->text()), kLetters[i]);
    // A value outside the range is accepted and widens it: 3 in 0..2 makes the range 0..3, which
    // is why all the row's fields are shown again. A refused one leaves the parameter as it was
    // and puts the stored numbers back.
    if (!n.ok || !setParameterValue(i, n.value)) {
        showValues(i);
        r.value->setFocus();
        r.value->selectAll();
        return;
    }
    showValues(i);
    r.value->selectAll();
    recomputeNow();
}

void ParameterWindow::rangeTyped(int i) {
    Row& r = rows_[static_cast<std::size_t>(i)];
    stopPlay();
    // Noted before the numbers are read and errors shown, since the focus may have moved by the
    // time it is given back.
    QLineEdit* typed = r.min->hasFocus() ? r.min : r.max;
    const NumberResult lo = readFieldNumber(platform::toWin1252(r.min->text()), "mín");
    const NumberResult hi =
        lo.ok ? readFieldNumber(platform::toWin1252(r.max->text()), "máx") : NumberResult{};
    // Equal limits are refused too, so an accepted range always has a width for the slider to
    // divide.
    if (lo.ok && hi.ok && !(lo.value < hi.value)) showError(kLimitsNotOrdered);
    if (!lo.ok || !hi.ok || !(lo.value < hi.value)) {
        showValues(i);
        typed->setFocus();
        typed->selectAll();
        return;
    }
    CurveParameter& p = parameter(i);
    p.min = lo.value;
    p.max = hi.value;
    // The value follows the new range: 1 with limits 2..5 becomes 2 and the curve is computed
    // again. If it already fits, only the slider's scale changes and the curve is left alone.
    const Extended value = std::clamp(p.value, p.min, p.max);
    const bool changed = value != p.value;
    p.value = value;
    showValues(i);
    typed->selectAll();
    if (changed) recomputeNow();
}

void ParameterWindow::startPlay() {
    if (playing_ || !rows_[static_cast<std::size_t>(focusedRow_)].slider) return;
    endSteps();
    playing_ = true;
    playStart_ = playClock().elapsed();
    // Installed on the application, not on this window, so that input to the program's other
    // windows stops the play as well.
    qApp->installEventFilter(this);
    playTimer_->start();
    // Draws the minimum at once instead of waiting for the first timer tick.
    playTick();
}

void ParameterWindow::playTick() {
    if (!playing_) return;
    const int i = focusedRow_;
    CurveParameter& p = parameter(i);
    // The value comes from the time elapsed, not from a count of ticks, so slow computations skip
    // values and do not lengthen the play. After 2000 of 8000 ms f is 0.25, which in 0..2 gives
    // 0.5.
    const Extended f = std::min<Extended>(
        1, static_cast<Extended>(playClock().elapsed() - playStart_) / playLength_);
    p.value = f >= 1 ? p.max : p.min + (p.max - p.min) * f;
    showValues(i);
    // Marks a step as pending only because runStep does nothing otherwise; the step runs here,
    // without the merging timer.
    stepPending_ = true;
    runStep();
    if (f >= 1) stopPlay();
}

void ParameterWindow::stopPlay() {
    if (!playing_) return;
    // The parameter keeps the value reached; endSteps below removes the marks of the last tick.
    playing_ = false;
    playTimer_->stop();
    qApp->removeEventFilter(this);
    endSteps();
}

void ParameterWindow::curveChanged() {
    // Another curve is shown: the marks of the steps were those of the old picture.
    if (playing_) {
        // Done by hand because stopPlay would call endSteps, which could run a pending step or
        // erase marks on the new picture.
        playing_ = false;
        playTimer_->stop();
        qApp->removeEventFilter(this);
    }
    stepPending_ = false;
    stepsOpen_ = false;
    stepTimer_->stop();
    rebuildRows();
}

bool ParameterWindow::eventFilter(QObject* watched, QEvent* event) {
    if (playing_) {
        // Any key, click or wheel stops the play; the click still does what it does.
        switch (event->type()) {
        case QEvent::KeyPress:
            // Repeats of a key already held are swallowed without ending the play, so only a fresh
            // press stops it.
            if (static_cast<QKeyEvent*>(event)->isAutoRepeat()) return true;
            stopPlay();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            stopPlay();
            return false;
        case QEvent::Wheel:
            stopPlay();
            return true;
        default:
            break;
        }
    }
    for (int i = 0; i < kParameterCount; ++i) {
        const Row& r = rows_[static_cast<std::size_t>(i)];
        if (!r.slider) continue;
        if (watched != r.slider && watched != r.value && watched != r.min && watched != r.max)
            continue;
        // Only the widgets of a row change focusedRow_, so moving the focus to the play button
        // keeps the parameter chosen before.
        if (event->type() == QEvent::FocusIn) focusedRow_ = i;
        // The text fields need no more than the focus note, as their input is taken on Enter.
        if (watched != r.slider) break;
        // The keys of the slider: each press is a step, the key let go ends them.
        if (event->type() == QEvent::KeyRelease &&
            !static_cast<QKeyEvent*>(event)->isAutoRepeat() && !r.slider->isSliderDown())
            endSteps();
        if (event->type() == QEvent::FocusOut && !r.slider->isSliderDown()) endSteps();
        // The wheel's steps, and the page steps of a click beside the handle, end when the
        // slider has taken the event (the handle let go ends its drag by its own signal).
        if (event->type() == QEvent::Wheel || event->type() == QEvent::MouseButtonRelease)
            QTimer::singleShot(0, this, [this] { endSteps(); });
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void ParameterWindow::closeEvent(QCloseEvent* event) {
    // Both ends are needed: stopPlay returns early when nothing plays, and steps left open by the
    // slider would leave their marks on the main picture.
    stopPlay();
    endSteps();
    QWidget::closeEvent(event);
}

ParameterWindow* showParameterWindow() {
    ParameterWindow* w = openWindow;
    const bool opened = !w;
    if (opened) {
        w = new ParameterWindow(AppState.mainDialog);
        openWindow = w;
        w->adjustSize();
    } else {
        // The constructor has already built the rows of a new window; an open one is brought up to
        // date here.
        w->rebuildRows();
    }
    showBesideMain(*w, opened);
    for (int i = 0; i < kParameterCount; ++i)
        if (QLineEdit* e = w->valueField(i)) {
            // Unused parameters have no field, so with only q used the loop passes over p and
            // stops here at q.
            e->setFocus();
            e->selectAll();
            break;
        }
    return w;
}

ParameterWindow* parameterWindow() {
    return openWindow;
}
