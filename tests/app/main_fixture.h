// The fixture of the dialog tests: the main dialog built and initialised, not run.
#pragma once

#include "common/fixture.h"

#include "app/maindialog.h"
#include "platform/dialog.h"

#include <QLineEdit>
#include <memory>

// Whether edit field `id` of `d` has the keyboard focus with its whole (non-empty) text selected.
inline ::testing::AssertionResult focusedWithTextSelected(const platform::Dialog& d, int id) {
    auto* e = dynamic_cast<QLineEdit*>(d.control(id));
    if (!e) return ::testing::AssertionFailure() << "no edit field " << id;
    if (d.focusWidget() != e)
        return ::testing::AssertionFailure()
               << "the focus is on "
               << (d.focusWidget() ? d.focusWidget()->metaObject()->className() : "nothing")
               << ", not on field " << id;
    if (e->text().isEmpty() || e->selectedText() != e->text())
        return ::testing::AssertionFailure()
               << "field " << id << " shows \"" << e->text().toStdString() << "\" with \""
               << e->selectedText().toStdString() << "\" selected";
    return ::testing::AssertionSuccess();
}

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
