// Which windows give the activation back to the main window when they close: the program's
// windows and dialogs do; a menu or a tooltip over the help window (or any other) never does.
#include "common/fixture.h"

#include "app/windowfocus.h"

#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QWidget>

namespace {

TEST(WindowFocus, MenusAndTooltipsNeverGiveTheActivationBack) {
    QWidget main;
    QWidget help(&main, Qt::Window); // as the help window is made
    QMenu menu(&help);
    QLabel tip(&help, Qt::ToolTip);
    QDialog dialog(&main);
    QWidget control(&main);
    struct Case {
        const char* what;
        const QWidget* closed;
        bool givesBack;
    };
    const Case cases[] = {
        {"the help window", &help, true},          {"a dialog", &dialog, true},
        {"a menu over the help", &menu, false},    {"a tooltip over the help", &tip, false},
        {"a control, no window", &control, false}, {"the main window itself", &main, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(closingGivesActivationBack(*c.closed, main), c.givesBack) << c.what;
}

} // namespace
