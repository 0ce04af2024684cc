#include "app/desktop.h"

#include "app/filechooser.h"
#include "app/help.h"
#include "app/maindialog.h"
#include "app/settings.h"
#include "files/curvefile.h"
#include "files/fileio.h"
#include "state/state.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <cerrno>

#include "platform/dialog.h"

namespace {

// The one curve file among the dropped data, when it holds exactly one local file naming one.
// Its name is taken from the URL's own bytes: toLocalFile() reads a name that is not UTF-8
// with U+FFFD in place of its bad bytes, which names no file.
std::optional<std::string> curveOf(const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1) return std::nullopt;
    const QUrl url = data->urls().first();
    if (!url.isLocalFile() || !url.host().isEmpty()) return std::nullopt;
    return droppedCurveBytes(
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString());
}

// Takes a drop as a copy, or else as a link, never as a move: the dragging program deletes
// what it moved, and the pair must stay where it is. False when neither is offered.
bool takeAsCopy(QDropEvent* e) {
    const Qt::DropActions offered = e->possibleActions();
    if (offered & Qt::CopyAction)
        e->setDropAction(Qt::CopyAction);
    else if (offered & Qt::LinkAction)
        e->setDropAction(Qt::LinkAction);
    else
        return false;
    e->accept();
    return true;
}

// Takes drops of curve files on the main window; everything else is refused without a word.
class CurveDrop : public QObject {
  public:
    // Being a child of the window, the filter is deleted with it; main must live at least as long.
    // The object name is what installDesktopEntries looks for.
    CurveDrop(MainDialog& main) : QObject(&main.window()), main_(main) {
        setObjectName(QStringLiteral("trazolaCurveDrop"));
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* e = static_cast<QDropEvent*>(event);
            if (!curveOf(e->mimeData()) || !takeAsCopy(e)) e->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            const std::optional<std::string> name = curveOf(e->mimeData());
            if (!name || !takeAsCopy(e)) {
                e->ignore();
                return true;
            }
            // The load may show an error box: not inside the drop, which the dragging program
            // is still waiting to see finished.
            QTimer::singleShot(0, this, [this, n = *name] { main_.loadNamed(n); });
            return true;
        }
        default:
            return false;
        }
    }

  private:
    MainDialog& main_;
};

} // namespace

std::optional<std::string> droppedCurve(const QString& localFile) {
    return droppedCurveBytes(
        QFile::encodeName(QFileInfo(localFile).absoluteFilePath()).toStdString());
}

std::optional<std::string> droppedCurveBytes(const std::string& path) {
    if (path.empty() || readableFileFault(path) == EISDIR) return std::nullopt;
    const auto endsWithTzl = [](const std::string& p) {
        if (p.size() < 4) return false;
        std::string end = p.substr(p.size() - 4);
        for (char& ch : end)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return end == ".tzl";
    };
    if (endsWithTzl(path)) return path;
    // A companion: the character after the first '.' of the file name is '~' where its
    // description file has 't'.
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.find('.', slash == std::string::npos ? 0 : slash + 1);
    if (dot == std::string::npos || dot + 1 >= path.size() || path[dot + 1] != '~')
        return std::nullopt;
    std::string description = path;
    const bool upper =
        dot + 2 < path.size() && std::isupper(static_cast<unsigned char>(path[dot + 2]));
    description[dot + 1] = upper ? 'T' : 't';
    if (!endsWithTzl(description) || curveFileNames(description).companion != path)
        return std::nullopt;
    return description;
}

void openRecentCurve(MainDialog& main, const QString& path) {
    // A name that is not UTF-8 is kept as Qt reads it, and found again here.
    const std::string name = chosenFileName(path);
    if (main.loadNamed(name)) return;
    const CurveFileNames names = curveFileNames(name);
    if (!pathExists(names.description) || !pathExists(names.companion)) removeRecentCurve(path);
}

void installDesktopEntries(MainDialog& main) {
    platform::Dialog& window = main.window();
    if (window.findChild<QObject*>(QStringLiteral("trazolaCurveDrop"))) return;
    offerHelpKey(&window);

    window.setAcceptDrops(true);
    window.installEventFilter(new CurveDrop(main));
}
