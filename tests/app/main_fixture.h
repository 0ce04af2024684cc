// The fixture of the dialog tests: the main dialog built and initialised, not run.
#pragma once

#include "common/fixture.h"

#include "app/entrydialogs.h"
#include "app/maindialog.h"
#include "platform/dialog.h"
#include "state/state.h"

#include <QLineEdit>
#include <QString>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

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
    // Shows the main window and makes it active, so that its shortcuts and keys reach it;
    // false when it did not become active in time.
    bool showActive() {
        main->window().show();
        main->window().activateWindow();
        return QTest::qWaitForWindowActive(&main->window());
    }
    // Computes the unit circle (cos t, sin t), t from 0 to 6.3, through the parametric entry
    // dialog closed with "Aceptar"; the caller checks that it was drawn.
    void enterUnitCircle() {
        AppState.formulaText[1] = "cos(t)";
        AppState.formulaText[2] = "sin(t)";
        platform::Dialog entry(platform::dialogTemplate("FParam3D"), &main->window());
        ParamEntryDialog proc;
        entry.start(&proc);
        entry.setControlText(ControlId::Param::kUpperLimit, "6.3");
        entry.command(ControlId::Param::kAccept);
    }
    // Computes the helix (cos t, sin t, t/4), t from 0 to 12.6, in space through the
    // parametric entry dialog closed with "Aceptar"; the main window is the active dialog again.
    void enterHelix() {
        AppState.formulaText[1] = "cos(t)";
        AppState.formulaText[2] = "sin(t)";
        AppState.formulaText[3] = "t/4";
        main->window().command(ControlId::Main::kSpaceParametric);
        platform::Dialog entry(platform::dialogTemplate("FParam3D"), &main->window());
        ParamEntryDialog proc;
        entry.start(&proc);
        entry.setControlText(ControlId::Param::kUpperLimit, "12.6");
        entry.command(ControlId::Param::kAccept);
        AppState.activeDialog = &main->window();
    }
    std::unique_ptr<MainDialog> main;
};

// The main dialog with one of its dialogs opened on it, not run; the dialog is closed first.
class OpenDialogFixture : public MainDialogFixture {
  protected:
    void TearDown() override {
        dialog.reset();
        MainDialogFixture::TearDown();
    }
    // Opens the dialog of template `name` on the main dialog with procedure `proc`, without
    // running its modal loop.
    platform::Dialog& openDialog(const char* name, platform::DialogProcedure* proc) {
        dialog =
            std::make_unique<platform::Dialog>(platform::dialogTemplate(name), &main->window());
        dialog->start(proc);
        return *dialog;
    }
    void type(int id, const char* text) { dialog->setControlText(id, text); }
    std::string field(int id) { return dialog->controlText(id); }

    std::unique_ptr<platform::Dialog> dialog;
};

// A dialog fixture `Base` with a folder of its own under the temporary directory, its name
// starting with `prefix`, removed after the test.
template <class Base> class WithTempFolder : public Base {
  protected:
    explicit WithTempFolder(const char* prefix) : prefix_(prefix) {}
    void SetUp() override {
        Base::SetUp();
        std::string tmpl = (std::filesystem::temp_directory_path() / (prefix_ + "-XXXXXX"));
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        Base::TearDown();
        std::filesystem::remove_all(dir);
    }
    QString file(const char* name) const { return QString::fromStdString((dir / name).string()); }
    std::filesystem::path dir;

  private:
    std::string prefix_;
};
