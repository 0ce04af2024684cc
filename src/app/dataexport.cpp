/*
 * Turns the samples of the drawn curve into CSV text and hands it to the shared file writer, for a
 * path given by the caller or one picked in a save dialog. exportDataWithChooser needs a drawn
 * curve before it builds and runs the dialog. An empty text from the writer means success; other
 * text goes into the error box.
 */
#include "app/dataexport.h"

#include "app/filechooser.h"
#include "app/settings.h"
#include "files/csvexport.h"
#include "files/fileio.h"
#include "platform/dialog.h"
#include "state/errors.h"
#include "state/state.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>

std::string writeCurveSamples(const std::string& path, const std::vector<std::string>& readFrom) {
    return writeFiles({{path, curveSamplesCsv()}}, readFrom);
}

std::unique_ptr<QFileDialog> makeDataChooser(QWidget* owner) {
    QString folder = rememberedFolder(Folder::Data);
    if (folder.isEmpty()) folder = rememberedFolder(Folder::Curves);
    if (folder.isEmpty()) folder = QDir::currentPath();
    auto chooser = std::make_unique<QFileDialog>(owner, QStringLiteral("Exportar datos"),
                                                 QDir(folder).filePath(QStringLiteral("curva.csv")),
                                                 QStringLiteral("Datos CSV (*.csv)"));
    chooser->setOption(QFileDialog::DontUseNativeDialog);
    chooser->setAcceptMode(QFileDialog::AcceptSave);
    chooser->setFileMode(QFileDialog::AnyFile);
    chooser->setDefaultSuffix(QStringLiteral("csv"));
    return chooser;
}

void exportDataWithChooser() {
    if (!AppState.curveDrawn) {
        showError(kNoCurveToSave);
        return;
    }
    // Held by a unique_ptr although it may have a Qt parent: its destructor detaches it from the
    // parent, so it is not deleted twice.
    const std::unique_ptr<QFileDialog> chooser =
        makeDataChooser(static_cast<QWidget*>(AppState.mainDialog));
    if (chooser->exec() != QDialog::Accepted || chooser->selectedFiles().isEmpty()) return;
    const QString path = chooser->selectedFiles().first();
    // Done before the write, so the folder is kept even when writing fails.
    rememberFolder(Folder::Data, path);
    const std::string why = writeCurveSamples(chosenFileName(path));
    if (!why.empty()) showFileError("No se han podido exportar los datos.\n" + why);
}
