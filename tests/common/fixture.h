// The one fixture of every test: it resets the global state record and the sample store
// before each case and records message boxes and sounds instead of showing them.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/messages.h"
#include "platform/surface.h"
#include "state/state.h"

class TrazolaTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Two white surfaces standing in for the drawing frame and the dial, wired into AppState
    // as the main dialog's initialisation wires them, followed by initDrawing(); `ratio` device
    // pixels per logical pixel, as on a scaled screen.
    void makeSurfaces(int drawW = 504, int drawH = 591, int dialW = 44, int dialH = 51,
                      double ratio = 1.0);

    // Error boxes and sounds recorded since SetUp.
    std::vector<platform::MessageBoxCall> boxes;
    std::vector<platform::Sound> sounds;
    // The text of the last recorded box, or empty.
    QString lastBoxText() const { return boxes.empty() ? QString() : boxes.back().text; }

    // The main dialog's template built without its procedure and made AppState.mainDialog, so
    // that the readouts can be written and read; released in TearDown.
    void openMainTemplate();
    std::string readout(int id) const { return mainTemplate->controlText(id); }
    std::unique_ptr<platform::Dialog> mainTemplate;

    std::unique_ptr<platform::Surface> drawSurface;
    std::unique_ptr<platform::Surface> dialSurface;
};
