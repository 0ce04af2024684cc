#include "app/filechooser.h"

#include "app/maindialog.h"
#include "app/settings.h"
#include "files/files.h"
#include "state/state.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>

namespace {
std::function<std::optional<std::string>(ChooserPurpose)>& chooserRunner() {
    static std::function<std::optional<std::string>(ChooserPurpose)> runner;
    return runner;
}
} // namespace

std::unique_ptr<QFileDialog> makeFileChooser(ChooserPurpose purpose, QWidget* owner) {
    QString folder = rememberedFolder(Folder::Curves);
    if (folder.isEmpty()) folder = QDir::currentPath();
    auto chooser = std::make_unique<QFileDialog>(owner, QString::fromUtf8("Ficheros"), folder,
                                                 QStringLiteral("*.tzl"));
    chooser->setOption(QFileDialog::DontUseNativeDialog);
    chooser->setFileMode(QFileDialog::AnyFile);
    if (purpose == ChooserPurpose::Save) {
        chooser->setAcceptMode(QFileDialog::AcceptSave);
        chooser->setDefaultSuffix(QStringLiteral("tzl"));
    } else {
        chooser->setAcceptMode(QFileDialog::AcceptOpen);
    }
    return chooser;
}

std::optional<std::string> chooseCurveFile(ChooserPurpose purpose) {
    if (chooserRunner()) return chooserRunner()(purpose);
    const std::unique_ptr<QFileDialog> chooser =
        makeFileChooser(purpose, static_cast<QWidget*>(AppState.mainDialog));
    if (chooser->exec() != QDialog::Accepted || chooser->selectedFiles().isEmpty())
        return std::nullopt;
    return QFile::encodeName(chooser->selectedFiles().first()).toStdString();
}

void setFileChooserRunner(std::function<std::optional<std::string>(ChooserPurpose)> runner) {
    chooserRunner() = std::move(runner);
}

void saveCurveWithChooser() {
    const std::optional<std::string> name = chooseCurveFile(ChooserPurpose::Save);
    if (!name) return;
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
    if (!loadCurve(name)) return false;
    addRecentCurve(name);
    checkSelectionRadios();
    applyConstructionRules();
    return true;
}
