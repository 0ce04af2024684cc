#include "view/scrollaction.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace {
// The scroll codes the machine sends (the dialog's ScrollCode values).
constexpr int kLineUp = 0, kLineDown = 1, kThumbPosition = 4, kThumbTrack = 5, kEndScroll = 8;
} // namespace

// Which handler takes each input, one line per input in the order of Input.
bool ScrollAction::receive(Input in, std::int64_t now, int value, double x, double y) {
    struct Route {
        Input input;
        Handler handler;
    };
    static constexpr Route kRoutes[] = {
        {Input::Step, &ScrollAction::onActionInput},
        {Input::Press, &ScrollAction::onActionInput},
        {Input::Release, &ScrollAction::onActionInput},
        {Input::ThumbRelease, &ScrollAction::onActionInput},
        {Input::KeyRelease, &ScrollAction::onActionInput},
        {Input::RepeatRelease, &ScrollAction::onActionInput},
        {Input::Wheel, &ScrollAction::onWheel},
        {Input::FocusOut, &ScrollAction::onInterruptionUnlessPlaying},
        {Input::Hide, &ScrollAction::onInterruption},
        {Input::Leave, &ScrollAction::onInterruptionUnlessPlaying},
        {Input::ModalOpened, &ScrollAction::onInterruption},
        {Input::Command, &ScrollAction::onInterruption},
        {Input::Timer, &ScrollAction::onTimer},
        {Input::PlayStart, &ScrollAction::onPlayInput},
        {Input::PlayInput, &ScrollAction::onPlayInput},
        {Input::PicturePress, &ScrollAction::onDragInput},
        {Input::PictureMove, &ScrollAction::onDragInput},
        {Input::PictureRelease, &ScrollAction::onDragInput},
    };
    static_assert(std::size(kRoutes) == static_cast<std::size_t>(Input::PictureRelease) + 1);
    static_assert([] {
        for (std::size_t i = 0; i < std::size(kRoutes); ++i)
            if (static_cast<std::size_t>(kRoutes[i].input) != i) return false;
        return true;
    }());
    const auto index = static_cast<std::size_t>(in);
    if (index >= std::size(kRoutes)) return false;
    return (this->*kRoutes[index].handler)(in, Event{now, value, x, y});
}

// The action itself: it opens with its first step and ends once.
bool ScrollAction::onActionInput(Input in, const Event& e) {
    switch (in) {
    case Input::Step:
        open_ = true;
        return false;
    case Input::Press:
        buttonHeld_ = true;
        return false;
    case Input::Release: // the scrollbar still handles the release: the end comes after it
        buttonHeld_ = false;
        endQueued_ = true;
        return false;
    case Input::ThumbRelease:
        buttonHeld_ = false;
        fx_.scrollMessage(kThumbPosition, e.value);
        end();
        return true;
    case Input::KeyRelease: // the release of the space bar that started the play does not end it
        if (!playing_) end();
        return false;
    default: // RepeatRelease
        return false;
    }
}

// One line per notch of 120; the small deltas of a touchpad add up, and what is left of a notch
// is carried to the next event. The burst ends when the wheel rests.
bool ScrollAction::onWheel(Input, const Event& e) {
    if (e.value == 0) return true;
    wheelCarry_ = std::clamp(wheelCarry_ + e.value, -120 * 256, 120 * 256);
    const int lines = wheelCarry_ / 120;
    wheelCarry_ -= lines * 120;
    for (int i = 0; i < std::abs(lines); ++i)
        fx_.scrollMessage(lines > 0 ? kLineUp : kLineDown, 0);
    wheelDeadline_ = e.now + wheelRest_;
    return true;
}

// The ways an action is cut short. The play needs neither the focus nor the active window.
bool ScrollAction::onInterruptionUnlessPlaying(Input, const Event&) {
    if (!playing_) interrupt();
    return false;
}

bool ScrollAction::onInterruption(Input, const Event&) {
    interrupt();
    return false;
}

// What the clock brings: the end after a release away from the thumb, the wheel's rest, the
// play's next step.
bool ScrollAction::onTimer(Input, const Event& e) {
    if (endQueued_) {
        endQueued_ = false;
        end();
    }
    if (wheelDeadline_ >= 0 && e.now >= wheelDeadline_) end();
    if (playing_ && playNext_ >= 0 && e.now >= playNext_) playStep(e.now);
    return false;
}

// The play: a scroll action whose steps come from the clock.
bool ScrollAction::onPlayInput(Input in, const Event& e) {
    if (in == Input::PlayInput) {
        if (!playing_) return false;
        stopPlay();
        return e.value != 1; // a click goes on to do what it does
    }
    if (playing_ || open_ || buttonHeld_) return false;
    // From the end of the curve there is nowhere to go: the play starts at its beginning.
    playFrom_ = playAt_ = e.value >= 255 ? 0 : std::max(e.value, 0);
    playing_ = true;
    dragging_ = false;
    playStart_ = e.now;
    playNext_ = e.now + kPlayTick;
    fx_.scrollMessage(kThumbTrack, 255 - playFrom_);
    return true;
}

// A drag over the picture, which waits while a scroll action runs.
bool ScrollAction::onDragInput(Input in, const Event& e) {
    switch (in) {
    case Input::PicturePress:
        if (busy()) return false;
        dragging_ = true;
        dragX_ = e.x;
        dragY_ = e.y;
        return true;
    case Input::PictureMove:
        if (dragging_ && !busy()) {
            const double dx = e.x - dragX_, dy = e.y - dragY_;
            dragX_ = e.x;
            dragY_ = e.y;
            if (dx != 0 || dy != 0) fx_.movePicture(dx, dy);
        }
        return dragging_;
    default: // PictureRelease
        if (!dragging_) return false;
        dragging_ = false;
        return true;
    }
}

std::int64_t ScrollAction::wakeTime() const {
    std::int64_t t = -1;
    auto earliest = [&t](std::int64_t w) {
        if (w >= 0 && (t < 0 || w < t)) t = w;
    };
    if (endQueued_) earliest(0);
    earliest(wheelDeadline_);
    if (playing_) earliest(playNext_);
    return t;
}

// "End of scroll" goes out once, when steps have run since the last one.
void ScrollAction::end() {
    wheelDeadline_ = -1;
    endQueued_ = false;
    if (!open_) return;
    open_ = false;
    fx_.scrollMessage(kEndScroll, 0);
}

// The scrollbar stops receiving its input: the play stops, a button held on the bar is let go,
// so that neither the thumb nor the repeat of an arrow goes on, and the action ends.
void ScrollAction::interrupt() {
    stopPlay();
    if (buttonHeld_) {
        buttonHeld_ = false;
        fx_.letGoOfScrollBar();
    }
    end();
}

void ScrollAction::stopPlay() {
    if (!playing_) return;
    playing_ = false;
    playNext_ = -1;
    end();
}

// The position follows the clock, so a late step catches up and the whole bar takes the set
// time; the step after the one that reached the end of the curve ends the play.
void ScrollAction::playStep(std::int64_t now) {
    if (playAt_ >= 255) {
        stopPlay();
        return;
    }
    const std::int64_t target =
        std::min<std::int64_t>(255, playFrom_ + (now - playStart_) * 255 / playLength_);
    if (target > playAt_) {
        playAt_ = static_cast<int>(target);
        fx_.scrollMessage(kThumbTrack, 255 - playAt_);
    }
    playNext_ = now + kPlayTick;
}
