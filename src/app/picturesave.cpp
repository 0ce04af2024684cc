/*
 * Turns the drawing area's picture into a PNG, SVG or PDF file or a printed page. The vector
 * routes all end in paintPictureOn, which lends the surface in AppState.drawDC a sink, has the
 * views draw again and takes the sink back; PNG skips this and encodes the surface's own pixels.
 * savePictureAs goes from chooser to final name to writePicture, and printPictureWithDialog passes
 * the printer set up in its dialog to printPicture. The functions that write or print only report
 * a failure; these two show it.
 */
#include "app/picturesave.h"

#include "app/settings.h"
#include "files/reasons.h"
#include "platform/dialog.h"
#include "platform/messages.h"
#include "platform/picture.h"
#include "platform/surface.h"
#include "platform/vectorsink.h"
#include "state/state.h"
#include "view/drawing.h"
#include "view/planeview.h"
#include "view/spaceview.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>

namespace {

// These texts are also keys: pictureFileName compares the chooser's answer with them, so the
// chooser must be given these same constants.
const QString kPngFilter = QStringLiteral("Imágenes PNG (*.png)");
const QString kSvgFilter = QStringLiteral("Dibujos SVG (*.svg)");
const QString kPdfFilter = QStringLiteral("Documentos PDF (*.pdf)");

// "<path>: <why>", a reason of the system given in Spanish where the curve files give it so.
QString failure(const QString& path, const QString& why) {
    return QDir::toNativeSeparators(path) + QStringLiteral(": ") +
           QString::fromStdString(systemReasonInSpanish(why.toStdString()));
}

} // namespace

PictureFormat pictureFormatOf(const QString& path) {
    // Only what follows the last dot counts: "figura.PNG" gives png, while "figura" and
    // "figura.v2" are Unknown.
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("png")) return PictureFormat::Png;
    if (ext == QLatin1String("svg")) return PictureFormat::Svg;
    if (ext == QLatin1String("pdf")) return PictureFormat::Pdf;
    return PictureFormat::Unknown;
}

void paintPicture(QPainter& painter) {
    platform::Surface* surface = AppState.drawDC;
    if (!surface) return;
    platform::PainterSink sink(painter);
    paintPictureOn(sink);
}

void paintPictureOn(platform::VectorSink& sink) {
    platform::Surface* surface = AppState.drawDC;
    if (!surface) return;
    // Drawing the views may change the clip, so it is kept here and put back once the sink is
    // detached.
    const QRect clip = surface->clip();
    surface->setVectorSink(&sink);
    // The field is painted as the views paint it: the views draw everything again.
    if (AppState.curveDrawn) {
        if (isPlaneKind(AppState.shownKind))
            drawPlaneView();
        else
            drawSpaceView();
    } else {
        // Runs with the sink attached, so the empty field goes where a curve would have gone.
        surface->clearWhite();
    }
    // Flushed before the sink is detached and before the caller ends its painter or finishes its
    // SVG.
    sink.flush();
    surface->setVectorSink(nullptr);
    surface->setClip(clip);
}

std::string writePicture(const QString& path) {
    platform::Surface* surface = AppState.drawDC;
    if (!surface) return failure(path, QStringLiteral("no hay dibujo")).toStdString();
    const int w = surface->width(), h = surface->height();
    // Written whole to a temporary beside the target and renamed, as the curve files.
    QSaveFile file(path);
    // Until commit() the target is untouched: each early return below destroys the QSaveFile,
    // which drops the temporary and leaves any earlier picture as it was.
    if (!file.open(QIODevice::WriteOnly)) {
        // QSaveFile words a directory in the way its own way, not as the system does.
        const QString why = QFileInfo(path).isDir() ? QString::fromStdString(systemReason(EISDIR))
                                                    : file.errorString();
        return failure(path, why).toStdString();
    }
    // The extension is judged after the opening, so a path that cannot be opened is reported with
    // that reason even when its extension is wrong too.
    switch (pictureFormatOf(path)) {
    case PictureFormat::Png:
        if (!surface->image().save(&file, "png"))
            return failure(path, QStringLiteral("no se puede escribir")).toStdString();
        break;
    case PictureFormat::Svg: {
        platform::SvgSink svg(file, w, h, QStringLiteral("TRAZOLA"));
        paintPictureOn(svg);
        // The SVG must be finished before the commit at the end, which puts the file in place as
        // it then stands.
        if (!svg.finish()) return failure(path, file.errorString()).toStdString();
        break;
    }
    case PictureFormat::Pdf: {
        QPdfWriter pdf(&file);
        // At 72 dots per inch one painter unit is one point, so a drawing of 600 x 400 pixels
        // fills a page of 600 x 400 points without scaling.
        pdf.setResolution(72);
        // ExactMatch keeps Qt from replacing the size with a standard paper size close to it.
        pdf.setPageSize(
            QPageSize(QSizeF(w, h), QPageSize::Point, QString(), QPageSize::ExactMatch));
        // Without margins the painter's origin is the corner of the page, as the drawing's is.
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        pdf.setTitle(QStringLiteral("TRAZOLA"));
        pdf.setCreator(QStringLiteral("TRAZOLA"));
        QPainter painter;
        if (!painter.begin(&pdf))
            return failure(path, QStringLiteral("no se puede pintar")).toStdString();
        paintPicture(painter);
        // Ending the painter completes the document in the file, so it has to come before the
        // commit.
        painter.end();
        break;
    }
    case PictureFormat::Unknown:
        file.cancelWriting();
        return failure(path, QStringLiteral("la extensión no es .png, .svg ni .pdf")).toStdString();
    }
    // A write that failed earlier also surfaces here, since QSaveFile remembers it and refuses to
    // commit.
    if (!file.commit()) return failure(path, file.errorString()).toStdString();
    return {};
}

bool printPicture(QPrinter& printer) {
    platform::Surface* surface = AppState.drawDC;
    if (!surface) return false;
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const QRect page = painter.viewport();
    const int w = surface->width(), h = surface->height();
    // The smaller ratio makes both sides fit: 800 x 600 on a page of 4000 x 6000 gives min(5, 10)
    // = 5, a picture of 4000 x 3000 placed 1500 down. The casts avoid an integer division.
    const double scale =
        std::min(static_cast<double>(page.width()) / w, static_cast<double>(page.height()) / h);
    const int vw = static_cast<int>(w * scale), vh = static_cast<int>(h * scale);
    painter.setViewport(page.x() + (page.width() - vw) / 2, page.y() + (page.height() - vh) / 2, vw,
                        vh);
    // Window and viewport together map the drawing's pixels onto the centred rectangle, so the
    // views draw in their usual coordinates.
    painter.setWindow(0, 0, w, h);
    paintPicture(painter);
    return painter.end();
}

std::unique_ptr<QFileDialog> makePictureChooser(QWidget* owner) {
    QString folder = rememberedFolder(Folder::Pictures);
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The standard location may name a folder that does not exist, hence the second test.
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
    auto chooser =
        std::make_unique<QFileDialog>(owner, QStringLiteral("Guardar imagen"),
                                      QDir(folder).filePath(QStringLiteral("trazola.png")));
    chooser->setOption(QFileDialog::DontUseNativeDialog);
    chooser->setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile accepts the name of a file that is not there yet.
    chooser->setFileMode(QFileDialog::AnyFile);
    chooser->setNameFilters({kPngFilter, kSvgFilter, kPdfFilter});
    chooser->selectNameFilter(kPngFilter);
    // So that the question before replacing a file is about the file that will be written.
    chooser->setDefaultSuffix(QStringLiteral("png"));
    return chooser;
}

QString pictureFileName(const QString& typed, const QString& filter) {
    // A known extension wins over the filter: "figura.pdf" stays so with the SVG filter chosen.
    if (pictureFormatOf(typed) != PictureFormat::Unknown) return typed;
    if (filter == kSvgFilter) return typed + QStringLiteral(".svg");
    if (filter == kPdfFilter) return typed + QStringLiteral(".pdf");
    return typed + QStringLiteral(".png");
}

void savePictureAs() {
    QWidget* owner = static_cast<QWidget*>(AppState.mainDialog);
    const std::unique_ptr<QFileDialog> chooser = makePictureChooser(owner);
    // The filter chosen gives the name its extension as the user switches.
    QObject::connect(chooser.get(), &QFileDialog::filterSelected, chooser.get(),
                     [c = chooser.get()](const QString& filter) {
                         // An empty name comes back as the bare extension, ".svg" for the SVG
                         // filter, and mid(1) drops the dot.
                         c->setDefaultSuffix(pictureFileName(QString(), filter).mid(1));
                     });
    if (chooser->exec() != QDialog::Accepted || chooser->selectedFiles().isEmpty()) return;
    const QString path =
        pictureFileName(chooser->selectedFiles().first(), chooser->selectedNameFilter());
    // Remembered before the writing, so the folder is kept even if the writing fails.
    rememberFolder(Folder::Pictures, path);
    const std::string why = writePicture(path);
    if (!why.empty())
        platform::showMessageBox(owner,
                                 QStringLiteral("No se ha podido guardar la imagen en %1.")
                                     .arg(QDir::toNativeSeparators(path)),
                                 QStringLiteral("Guardar imagen"), platform::MessageIcon::Stop);
}

void printPictureWithDialog() {
    QWidget* owner = static_cast<QWidget*>(AppState.mainDialog);
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("TRAZOLA"));
    QPrintDialog dialog(&printer, owner);
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    if (dialog.exec() != QDialog::Accepted) return;
    if (!printPicture(printer))
        platform::showMessageBox(owner, QStringLiteral("No se ha podido imprimir el dibujo."),
                                 QStringLiteral("Imprimir"), platform::MessageIcon::Stop);
}
