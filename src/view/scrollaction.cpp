#include "view/scrollaction.h"

#include <algorithm>
#include <cstdlib>

namespace {
// The scroll codes the machine sends (the dialog's ScrollCode values).
constexpr int kLineUp = 0, kLineDown = 1, kThumbPosition = 4, kThumbTrack = 5, kEndScroll = 8;
} // namespace

bool ScrollAction::receive(Input in, std::int64_t now, int value, double x, double y) {
    switch (in) {
    // The action itself: it opens with its first step and ends once.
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
        fx_.scrollMessage(kThumbPosition, value);
        end();
        return true;
    case Input::KeyRelease: // the release of the space bar that started the play does not end it
        if (!playing_) end();
        return false;
    case Input::RepeatRelease:
        return false;
    case Input::Wheel: {
        // One line per notch of 120; the small deltas of a touchpad add up, and what is left of
        // a notch is carried to the next event. The burst ends when the wheel rests.
        if (value == 0) return true;
        wheelCarry_ = std::clamp(wheelCarry_ + value, -120 * 256, 120 * 256);
        const int lines = wheelCarry_ / 120;
        wheelCarry_ -= lines * 120;
        for (int i = 0; i < std::abs(lines); ++i)
            fx_.scrollMessage(lines > 0 ? kLineUp : kLineDown, 0);
        wheelDeadline_ = now + wheelRest_;
        return true;
    }
    // The ways an action is cut short. The play needs neither the focus nor the active window.
    case Input::FocusOut:
    case Input::Leave:
        if (!playing_) interrupt();
        return false;
    case Input::Hide:
    case Input::ModalOpened:
    case Input::Command:
        interrupt();
        return false;
    case Input::Timer:
        if (endQueued_) {
            endQueued_ = false;
            end();
        }
        if (wheelDeadline_ >= 0 && now >= wheelDeadline_) end();
        if (playing_ && playNext_ >= 0 && now >= playNext_) playStep(now);
        return false;
    // The play: a scroll action whose steps come from the clock.
    case Input::PlayStart:
        if (playing_ || open_ || buttonHeld_) return false;
        // From the end of the curve there is nowhere to go: the play starts at its beginning.
        playFrom_ = playAt_ = value >= 255 ? 0 : std::max(value, 0);
        playing_ = true;
        dragging_ = false;
        playStart_ = now;
        playNext_ = now + kPlayTick;
        fx_.scrollMessage(kThumbTrack, 255 - playFrom_);
        return true;
    case Input::PlayInput:
        if (!playing_) return false;
        stopPlay();
        return value != 1; // a click goes on to do what it does
    // A drag over the picture, which waits while a scroll action runs.
    case Input::PicturePress:
        if (busy()) return false;
        dragging_ = true;
        dragX_ = x;
        dragY_ = y;
        return true;
    case Input::PictureMove:
        if (dragging_ && !busy()) {
            const double dx = x - dragX_, dy = y - dragY_;
            dragX_ = x;
            dragY_ = y;
            if (dx != 0 || dy != 0) fx_.movePicture(dx, dy);
        }
        return dragging_;
    case Input::PictureRelease:
        if (!dragging_) return false;
        dragging_ = false;
        return true;
    }
    return false;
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
