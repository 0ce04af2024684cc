#include "app/help.h"

#include "platform/dialog.h"
#include "state/state.h"

#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>

QString helpText() {
    platform::initResources();
    QFile f(QStringLiteral(":/ayuda.md"));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("# Ayuda\n\nNo se encuentra el texto.");
    return QString::fromUtf8(f.readAll());
}

QWidget* showHelp() {
    QWidget* owner = static_cast<QWidget*>(AppState.mainDialog);
    const QString name = QStringLiteral("trazolaHelp");
    QWidget* window =
        owner ? owner->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly) : nullptr;
    if (!window) {
        // A child window of the main dialog, so that the modal main dialog does not block it;
        // Qt::Window makes it a window of its own with a frame, not a control.
        window = new QWidget(owner, Qt::Window);
        window->setObjectName(name);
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
        if (owner) {
            const QRect r = owner->frameGeometry();
            window->move(r.right() + 8, r.top());
        }
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
