// Escape closes none of the program's dialogs: each ends only through its own buttons.
#include "main_fixture.h"

#include "app/about.h"
#include "app/entrydialogs.h"
#include "app/rescaledialog.h"

#include <QTest>
#include <functional>
#include <memory>

namespace {

using EscapeTest = OpenDialogFixture;

TEST_F(EscapeTest, EscapeClosesNoDialog) {
    const struct {
        const char* name;
        CurveKind kind; // the kind checked when the dialog opens
        // A factory, so that each pass builds a fresh procedure after the kind has been set.
        std::function<std::unique_ptr<platform::DialogProcedure>()> procedure;
    } cases[] = {
        {"FParam3D", kPlaneParametric, [] { return std::make_unique<ParamEntryDialog>(); }},
        {"FParam3D", kSpaceCurvatureTorsion, [] { return std::make_unique<ParamEntryDialog>(); }},
        {"FImpl2D", kPlaneImplicit, [] { return std::make_unique<ImplicitEntryDialog>(false); }},
        {"FImpl3D", kSpaceImplicit, [] { return std::make_unique<ImplicitEntryDialog>(true); }},
        {"Reescala", kPlaneParametric, [] { return std::make_unique<RescaleDialog>(); }},
        {"About", kPlaneParametric, [] { return std::make_unique<AboutDialog>(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppState.selectedKind = c.kind;
        const auto proc = c.procedure();
        openDialog(c.name, proc.get());
        // The dialog must be on screen first, or the visibility check after the key would fail for
        // the wrong reason.
        dialog->show();
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        EXPECT_FALSE(dialog->ended());
        // Checked besides ended(), since a dialog hidden by the key need not have gone through its
        // own ending.
        EXPECT_TRUE(dialog->isVisible());
        // The dialog was given a bare pointer to this pass's procedure, so it is destroyed first,
        // before proc goes out of scope.
        dialog.reset();
    }
}

} // namespace
