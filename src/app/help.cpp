#include "app/help.h"

#include "app/placement.h"
#include "platform/dialog.h"
#include "state/state.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QTextBrowser>
#include <QVBoxLayout>

QString helpText() {
    platform::initResources();
    QFile f(QStringLiteral(":/ayuda.md"));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("# Ayuda\n\nNo se encuentra el texto.");
    return QString::fromUtf8(f.readAll());
}

namespace {

const QString kHelpName = QStringLiteral("trazolaHelp");

QWidget* mainWindow() {
    return static_cast<QWidget*>(AppState.mainDialog);
}

// Puts the help window under `owner`, keeping its place and whether it is shown: a modal
// dialog blocks every window but its own, so the help belongs to the window the user works in.
void moveHelpUnder(QWidget* help, QWidget* owner) {
    if (!help || help->parentWidget() == owner) return;
    // Where its frame is; put back once the new window has its frame.
    const QPoint at = help->pos();
    const bool shown = help->isVisible();
    help->setParent(owner, Qt::Window);
    if (shown) help->show();
    help->move(at);
}

// Gives the help back to the main window when the dialog it was lent to closes, before the
// dialog (and the help with it, as its child) is destroyed.
class HelpReturn : public QObject {
  public:
    explicit HelpReturn(QWidget* dialog) : QObject(dialog) {
        setObjectName(QStringLiteral("trazolaHelpReturn"));
        dialog->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && watched == parent() && mainWindow())
            moveHelpUnder(static_cast<QWidget*>(watched)->findChild<QWidget*>(
                              kHelpName, Qt::FindDirectChildrenOnly),
                          mainWindow());
        return false;
    }
};

} // namespace

QWidget* helpWindow() {
    QWidget* main = mainWindow();
    return main ? main->findChild<QWidget*>(kHelpName) : nullptr;
}

QWidget* showHelp() {
    QWidget* main = mainWindow();
    // The modal dialog the user works in, when it belongs to the program's window.
    QWidget* owner = QApplication::activeModalWidget();
    QWidget* up = owner;
    while (up && up != main)
        up = up->parentWidget();
    if (!up) owner = main;
    QWidget* window = helpWindow();
    if (window) {
        moveHelpUnder(window, owner);
    } else {
        // A window of its own (Qt::Window: a frame, not a control) that is a child of the
        // window the user works in, so that the modal main dialog does not block it.
        window = new QWidget(owner, Qt::Window);
        window->setObjectName(kHelpName);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(QStringLiteral("Ayuda"));
        auto* text = new QTextBrowser(window);
        text->setObjectName(QStringLiteral("trazolaHelpText"));
        text->setOpenExternalLinks(true);
        text->setMarkdown(helpText());
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(text);
        window->resize(560, 620);
        // Beside the main window, never over its controls.
        placeBesideMain(*window);
    }
    if (owner != main && !owner->findChild<QObject*>(QStringLiteral("trazolaHelpReturn"),
                                                     Qt::FindDirectChildrenOnly))
        new HelpReturn(owner);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

namespace {

// F1 pressed in a dialog: the key reaches no shortcut of the main window there.
class HelpKey : public QObject {
  public:
    explicit HelpKey(QObject* owner) : QObject(owner) {
        setObjectName(QStringLiteral("trazolaHelpKey"));
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) return false;
        showHelp();
        return true;
    }
};

} // namespace

void offerHelpKey(QObject* owner) {
    if (owner->findChild<QObject*>(QStringLiteral("trazolaHelpKey"), Qt::FindDirectChildrenOnly))
        return;
    qApp->installEventFilter(new HelpKey(owner));
}
