/*
 * Gives each test a clean start and a detached end. The fixture owns the dialog and the surfaces,
 * while AppState only points at them. A test calls openMainTemplate() or makeSurfaces() after
 * SetUp, whose reset comes first, and TearDown clears those pointers before the objects are
 * destroyed.
 */
#include "common/fixture.h"

#include "common/store_reset.h"
#include "platform/hooks.h"
#include "store/store.h"
#include "view/drawing.h"

#include <QRect>

void TrazolaTest::SetUp() {
    resetAppState();
    clearSampleStore();
    boxes.clear();
    sounds.clear();
    // The lambda captures this, so the hook must not outlive the fixture; TearDown sets it to
    // null.
    platform::setMessageBoxRecorder(
        [this](const platform::MessageBoxCall& c) { boxes.push_back(c); });
    platform::setSoundRecorder([this](platform::Sound s) { sounds.push_back(s); });
}

void TrazolaTest::TearDown() {
    // Every hook goes, and nothing the platform counts is left running for the next test.
    platform::PlatformHooks.messageBoxRecorder = nullptr;
    platform::PlatformHooks.soundRecorder = nullptr;
    platform::PlatformHooks.chooserRunner = nullptr;
    // EXPECT rather than ASSERT, so the pointers below are still cleared when a count is not zero.
    EXPECT_EQ(platform::PlatformHooks.activeLoops, 0) << "an input loop is still running";
    EXPECT_EQ(platform::PlatformHooks.waitCursorsShown, 0) << "an hourglass is still shown";
    AppState.drawDC = nullptr;
    AppState.dialDC = nullptr;
    AppState.mainDialog = nullptr;
    mainTemplate.reset();
}

void TrazolaTest::openMainTemplate() {
    mainTemplate =
        std::make_unique<platform::Dialog>(platform::dialogTemplate("principal"), nullptr);
    AppState.mainDialog = mainTemplate.get();
}

void TrazolaTest::makeSurfaces(int drawW, int drawH, int dialW, int dialH, double ratio) {
    drawSurface = std::make_unique<platform::Surface>(drawW, drawH, ratio);
    dialSurface = std::make_unique<platform::Surface>(dialW, dialH, ratio);
    AppState.drawDC = drawSurface.get();
    AppState.dialDC = dialSurface.get();
    AppState.drawRect = {0, 0, static_cast<std::int16_t>(drawW), static_cast<std::int16_t>(drawH)};
    AppState.dialRect = {0, 0, static_cast<std::int16_t>(dialW), static_cast<std::int16_t>(dialH)};
    // Right and bottom are edges, not sizes: the default 44 by 51 dial gives {700, 300, 744, 351}.
    AppState.dialWindowRect = {700, 300, static_cast<std::int16_t>(700 + dialW),
                               static_cast<std::int16_t>(300 + dialH)};
    drawSurface->setClip(QRect(0, 0, drawW, drawH));
    AppState.dialCentre = {26, 26};
    initDrawing();
}
