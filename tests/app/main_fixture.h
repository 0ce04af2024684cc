// The fixture of the dialog tests: the main dialog built and initialised, not run.
#pragma once

#include "common/fixture.h"

#include "app/maindialog.h"

#include <memory>

class MainDialogFixture : public TrazolaTest {
  protected:
    void SetUp() override {
        TrazolaTest::SetUp();
        main = std::make_unique<MainDialog>();
        main->start();
    }
    void TearDown() override {
        main.reset();
        TrazolaTest::TearDown();
    }
    std::unique_ptr<MainDialog> main;
};
