#include "app/desktop.h"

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

#include "platform/dialog.h"

namespace {

// The one curve file among the dropped data, when it holds exactly one local file naming one.
std::optional<std::string> curveOf(const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1) return std::nullopt;
    const QUrl url = data->urls().first();
    if (!url.isLocalFile()) return std::nullopt;
    return droppedCurve(url.toLocalFile());
}

// Takes drops of curve files on the main window; everything else is refused without a word.
class CurveDrop : public QObject {
  public:
    CurveDrop(MainDialog& main) : QObject(&main.window()), main_(main) {
        setObjectName(QStringLiteral("trazolaCurveDrop"));
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* e = static_cast<QDropEvent*>(event);
            if (curveOf(e->mimeData()))
                e->acceptProposedAction();
            else
                e->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            const std::optional<std::string> name = curveOf(e->mimeData());
            if (!name) {
                e->ignore();
                return true;
            }
            e->acceptProposedAction();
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
    const QFileInfo info(localFile);
    if (info.isDir()) return std::nullopt;
    std::string path = QFile::encodeName(info.absoluteFilePath()).toStdString();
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
    const std::string name = QFile::encodeName(path).toStdString();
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
