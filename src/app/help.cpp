#include "app/help.h"

#include "platform/dialog.h"
#include "state/state.h"

#include <QFile>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <algorithm>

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
            // Beside the main window when the screen has room there, else at the screen's
            // right edge over it; never past the screen.
            const QRect r = owner->frameGeometry();
            QRect room = owner->screen() ? owner->screen()->availableGeometry() : QRect();
            int x = r.right() + 8, y = r.top();
            if (room.isValid()) {
                if (x + window->width() > room.right()) x = room.right() - window->width();
                x = std::max(x, room.left());
                y = std::clamp(y, room.top(), std::max(room.top(), room.bottom() - 640));
            }
            window->move(x, y);
        }
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
