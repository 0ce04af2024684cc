#include "app/picturesave.h"

#include "app/settings.h"
#include "platform/dialog.h"
#include "platform/messages.h"
#include "platform/picture.h"
#include "platform/surface.h"
#include "state/state.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

std::string writePicture(const QString& path) {
    if (!AppState.drawDC || !platform::savePicture(*AppState.drawDC, path))
        return QDir::toNativeSeparators(path).toStdString() + ": no se puede escribir";
    return {};
}

std::unique_ptr<QFileDialog> makePictureChooser(QWidget* owner) {
    QString folder = rememberedFolder(Folder::Pictures);
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
    auto chooser =
        std::make_unique<QFileDialog>(owner, QStringLiteral("Guardar imagen"),
                                      QDir(folder).filePath(QStringLiteral("trazola.png")),
                                      QStringLiteral("Imágenes PNG (*.png)"));
    chooser->setOption(QFileDialog::DontUseNativeDialog);
    chooser->setAcceptMode(QFileDialog::AcceptSave);
    chooser->setFileMode(QFileDialog::AnyFile);
    return chooser;
}

void savePictureAs() {
    QWidget* owner = static_cast<QWidget*>(AppState.mainDialog);
    const std::unique_ptr<QFileDialog> chooser = makePictureChooser(owner);
    if (chooser->exec() != QDialog::Accepted || chooser->selectedFiles().isEmpty()) return;
    QString path = chooser->selectedFiles().first();
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".png");
    rememberFolder(Folder::Pictures, path);
    if (!writePicture(path).empty())
        platform::showMessageBox(owner,
                                 QStringLiteral("No se ha podido guardar la imagen en %1.")
                                     .arg(QDir::toNativeSeparators(path)),
                                 QStringLiteral("Guardar imagen"), platform::MessageIcon::Stop);
}
