#include "app/filechooser.h"

#include "app/curveload.h"
#include "app/maindialog.h"
#include "app/notify.h"
#include "app/settings.h"
#include "files/files.h"
#include "platform/hooks.h"
#include "state/state.h"

#include "files/fileio.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMimeDatabase>
#include <dirent.h>
#include <vector>

namespace {
// The chooser's "Tipo" column in the program's language: the MIME database's comment for every
// entry, folders included (Qt's own word for a folder has no Spanish translation), with a
// capital letter as the chooser's other words ("carpeta" becomes "Carpeta").
class MimeCommentTypes : public QFileIconProvider {
  public:
    static QString capitalised(QString s) {
        if (!s.isEmpty()) s[0] = s[0].toUpper();
        return s;
    }
    // Root folders and folders without a MIME comment fall through to Qt's own description, which
    // gets the capital as well.
    QString type(const QFileInfo& info) const override {
        if (info.isDir() && !info.isRoot()) {
            const QString comment =
                mimes_.mimeTypeForName(QStringLiteral("inode/directory")).comment();
            if (!comment.isEmpty()) return capitalised(comment);
        }
        return capitalised(QFileIconProvider::type(info));
    }

  private:
    QMimeDatabase mimes_;
};

// The chooser's dates in the program's locale (Qt writes them in the system's), day, month
// name and year: "25 dic 2026 16:13".
class LocaleDates : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // Column 3 of QFileSystemModel is the modification date. Only its display text is replaced;
    // other roles, other columns and invalid dates pass through to the source model's data.
    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (files && role == Qt::DisplayRole && index.column() == 3) {
            const QDateTime when = files->lastModified(mapToSource(index));
            if (when.isValid()) return QLocale().toString(when, QStringLiteral("d MMM yyyy H:mm"));
        }
        return QIdentityProxyModel::data(index, role);
    }
};

} // namespace

std::string chosenFileName(const QString& path) {
    std::string bytes = QFile::encodeName(path).toStdString();
    if (!path.contains(QChar::ReplacementCharacter) || pathExists(bytes)) return bytes;
    // Qt reads a name that is not UTF-8 with U+FFFD in place of its bad bytes, and cannot
    // write it back: each such component is found again among the folder's own names, when
    // exactly one of them reads as it.
    std::string found = path.startsWith(QLatin1Char('/')) ? "/" : "";
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        std::string name = QFile::encodeName(part).toStdString();
        if (part.contains(QChar::ReplacementCharacter)) {
            std::vector<std::string> matches;
            if (DIR* dir = ::opendir(found.empty() ? "." : found.c_str())) {
                while (const dirent* e = ::readdir(dir))
                    if (QFile::decodeName(e->d_name) == part) matches.emplace_back(e->d_name);
                ::closedir(dir);
            }
            if (matches.size() != 1) return bytes;
            name = matches.front();
        }
        found += (found.empty() || found.ends_with('/') ? "" : "/") + name;
    }
    return found;
}

// Builds the dialog without running it; the caller owns the result. It starts in the remembered
// curves folder, or in the current directory when none is remembered.
std::unique_ptr<QFileDialog> makeFileChooser(ChooserPurpose purpose, QWidget* owner) {
    QString folder = rememberedFolder(Folder::Curves);
    if (folder.isEmpty()) folder = QDir::currentPath();
    auto chooser = std::make_unique<QFileDialog>(owner, QString::fromUtf8("Ficheros"), folder,
                                                 QStringLiteral("*.tzl"));
    // The icon provider and the proxy model set below work only with Qt's own dialog, not with the
    // platform's native one.
    chooser->setOption(QFileDialog::DontUseNativeDialog);
    static MimeCommentTypes types; // the chooser keeps a pointer to it
    chooser->setIconProvider(&types);
    // The dialog does not take ownership of a proxy model, so the parent given here is what
    // deletes it.
    chooser->setProxyModel(new LocaleDates(chooser.get()));
    chooser->setFileMode(QFileDialog::AnyFile);
    if (purpose == ChooserPurpose::Save) {
        chooser->setAcceptMode(QFileDialog::AcceptSave);
        // A name typed without an extension gets this one: "espiral" is returned as "espiral.tzl".
        chooser->setDefaultSuffix(QStringLiteral("tzl"));
    } else {
        chooser->setAcceptMode(QFileDialog::AcceptOpen);
    }
    return chooser;
}

std::optional<std::string> chooseCurveFile(ChooserPurpose purpose) {
    if (platform::PlatformHooks.chooserRunner)
        return platform::PlatformHooks.chooserRunner(static_cast<int>(purpose));
    const std::unique_ptr<QFileDialog> chooser =
        makeFileChooser(purpose, static_cast<QWidget*>(AppState.mainDialog));
    if (chooser->exec() != QDialog::Accepted || chooser->selectedFiles().isEmpty())
        return std::nullopt;
    return chosenFileName(chooser->selectedFiles().first());
}

// The hook is cleared first, so an empty runner brings the real dialog back. The wrapper is needed
// because the hook takes the purpose as an int.
void setFileChooserRunner(std::function<std::optional<std::string>(ChooserPurpose)> runner) {
    platform::PlatformHooks.chooserRunner = nullptr;
    if (runner)
        platform::PlatformHooks.chooserRunner = [runner = std::move(runner)](int purpose) {
            return runner(static_cast<ChooserPurpose>(purpose));
        };
}

void saveCurveWithChooser() {
    const std::optional<std::string> name = chooseCurveFile(ChooserPurpose::Save);
    if (!name) return;
    // Done before saving, so the next chooser opens in this folder even if the save fails.
    rememberFolder(Folder::Curves, QFile::decodeName(QByteArray::fromStdString(*name)));
    if (saveCurve(*name)) addRecentCurve(*name);
}

void loadCurveWithChooser() {
    const std::optional<std::string> name = chooseCurveFile(ChooserPurpose::Load);
    if (!name) return;
    rememberFolder(Folder::Curves, QFile::decodeName(QByteArray::fromStdString(*name)));
    loadCurveNamed(*name);
}

bool loadCurveNamed(const std::string& name) {
    const bool loaded = loadAndShowCurve(name);
    // A refused pair may have taken the curve shown away as well.
    notifyChange(Change::Curve);
    if (!loaded) return false;
    addRecentCurve(name);
    checkSelectionRadios();
    applyConstructionRules();
    return true;
}
