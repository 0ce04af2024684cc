/*
 * Turns the drawing into PNG, SVG or PDF bytes or a printed page, and runs the dialogs that ask
 * for either. Saving goes from the chosen name to writeSurfacePicture, which picks the format by
 * extension, has pictureBytes build the content and hands it to writeFiles. Vector output and
 * printing meet in paintPictureOn, which redraws the views with a sink attached to
 * AppState.drawDC. The screen shares that surface, so the sink stays attached for one redraw only.
 * Writing and printing report failure as text, empty for success, and the two dialog functions
 * show it in a box.
 */
#include "app/picturesave.h"

#include "app/filechooser.h"
#include "app/settings.h"
#include "files/fileio.h"
#include "files/reasons.h"
#include "platform/dialog.h"
#include "platform/messages.h"
#include "platform/picture.h"
#include "platform/surface.h"
#include "platform/vectorsink.h"
#include "state/state.h"
#include "view/drawing.h"
#include "view/views.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// pictureFileName compares the chosen filter with these whole strings, so the chooser must be
// given the same constants.
const QString kPngFilter = QStringLiteral("Imágenes PNG (*.png)");
const QString kSvgFilter = QStringLiteral("Dibujos SVG (*.svg)");
const QString kPdfFilter = QStringLiteral("Documentos PDF (*.pdf)");

} // namespace

PictureFormat pictureFormatOf(const QString& path) {
    // Only what follows the last dot counts: "curva.v2.PDF" gives "pdf", while "figura" gives an
    // empty suffix and ends as Unknown.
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
    // The redraw may move the clip, and later screen drawing uses the same surface, so the clip is
    // kept here and put back at the end.
    const QRect clip = surface->clip();
    surface->setVectorSink(&sink);
    // The field is painted as the views paint it: the views draw everything again.
    if (AppState.curveDrawn) {
        drawViewOf(AppState.shownKind);
    } else {
        surface->clearWhite();
    }
    // Flushed while still attached, so that anything the sink holds back reaches its back end
    // before the caller closes it.
    sink.flush();
    surface->setVectorSink(nullptr);
    surface->setClip(clip);
}

namespace {

// The bytes of the picture in `format`, made in memory so that the file is written by the
// one writer (files/fileio.h), which catches every failure of the disk. False when Qt
// cannot make them.
bool pictureBytes(PictureFormat format, const platform::Surface& surface,
                  const std::function<void(platform::VectorSink&)>& draw, QByteArray& bytes) {
    const int w = surface.width(), h = surface.height();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    switch (format) {
    case PictureFormat::Png:
        // PNG takes the surface's existing pixels, so neither `draw` nor the buffer is used; an
        // empty result counts as failure.
        bytes = platform::encodePng(surface);
        return !bytes.isEmpty();
    case PictureFormat::Svg: {
        platform::SvgSink svg(buffer, w, h, QStringLiteral("TRAZOLA"));
        draw(svg);
        return svg.finish();
    }
    case PictureFormat::Pdf: {
        QPdfWriter pdf(&buffer);
        // At 72 dots per inch one device unit is one point, so a 640 by 480 surface fills a page
        // of 640 by 480 points without scaling.
        pdf.setResolution(72);
        // ExactMatch keeps Qt from replacing the size with a standard paper size close to it.
        pdf.setPageSize(
            QPageSize(QSizeF(w, h), QPageSize::Point, QString(), QPageSize::ExactMatch));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        pdf.setTitle(QStringLiteral("TRAZOLA"));
        pdf.setCreator(QStringLiteral("TRAZOLA"));
        QPainter painter;
        if (!painter.begin(&pdf)) return false;
        {
            // The inner block ends the sink's life before painter.end(), since the sink works
            // through that painter.
            platform::PainterSink sink(painter);
            draw(sink);
        }
        return painter.end();
    }
    case PictureFormat::Unknown:
        break;
    }
    return false;
}

std::string failure(const std::string& path, const char* why) {
    return printableName(path) + ": " + why;
}

} // namespace

std::string writePicture(const std::string& path, const std::vector<std::string>& readFrom) {
    if (!AppState.drawDC) return failure(path, "no hay dibujo");
    return writeSurfacePicture(path, *AppState.drawDC, paintPictureOn, readFrom);
}

std::string writeSurfacePicture(const std::string& path, const platform::Surface& surface,
                                const std::function<void(platform::VectorSink&)>& draw,
                                const std::vector<std::string>& readFrom) {
    // The name is decoded only to look at its extension; the file is written under the original
    // bytes of `path`.
    const PictureFormat format =
        pictureFormatOf(QFile::decodeName(QByteArray::fromStdString(path)));
    if (format == PictureFormat::Unknown)
        return failure(path, "la extensión no es .png, .svg ni .pdf");
    QByteArray bytes;
    // Returning here leaves an existing file untouched, because writeFiles is reached only with a
    // finished picture.
    if (!pictureBytes(format, surface, draw, bytes))
        return failure(path, "no se ha podido dibujar la imagen");
    return writeFiles({{path, bytes.toStdString()}}, readFrom);
}

std::string writePicture(const QString& path) {
    return writePicture(QFile::encodeName(path).toStdString());
}

namespace {

// Paints the picture on the printer's page, fitted and centred; false when it cannot.
bool paintOnPrinter(QPrinter& printer) {
    // Used without a null test: printPicture checks AppState.drawDC before calling.
    platform::Surface* surface = AppState.drawDC;
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const QRect page = painter.viewport();
    const int w = surface->width(), h = surface->height();
    // The smaller ratio makes both sides fit. A 600 by 400 drawing on a 4800 by 6400 page has
    // ratios 8 and 16, so it is painted 4800 by 3200, with 1600 left above and below.
    const double scale =
        std::min(static_cast<double>(page.width()) / w, static_cast<double>(page.height()) / h);
    const int vw = static_cast<int>(w * scale), vh = static_cast<int>(h * scale);
    painter.setViewport(page.x() + (page.width() - vw) / 2, page.y() + (page.height() - vh) / 2, vw,
                        vh);
    // The window keeps the drawing's own pixel coordinates, which the painter maps onto the
    // centred viewport; paintPicture needs no knowledge of the page.
    painter.setWindow(0, 0, w, h);
    paintPicture(painter);
    return painter.end();
}

// The whole content of the file open at `fd`.
std::string contentOf(int fd) {
    std::string bytes;
    char block[65536];
    for (off_t at = 0;;) {
        // Reading at an explicit offset makes the result independent of the descriptor's position;
        // an interrupted call is repeated at the same offset.
        const ssize_t n = ::pread(fd, block, sizeof block, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return bytes;
        bytes.append(block, static_cast<std::size_t>(n));
        at += n;
    }
}

} // namespace

std::string printPicture(QPrinter& printer) {
    if (!AppState.drawDC) return "no hay dibujo";
    const QString target = printer.outputFileName();
    // No output name means a real printer, so there is no file to put in place.
    if (target.isEmpty())
        return paintOnPrinter(printer) ? "" : "no se ha podido imprimir el dibujo";
    // Printed to a file (as a PDF, or by a printer's own engine that writes to the name it is
    // given): the printer writes into a file in memory, and the one writer puts its bytes in
    // place, so that a full disk is caught and an old file is never left half written.
    const std::string path = QFile::encodeName(target).toStdString();
    const int fd = ::memfd_create("trazola-impresion", MFD_CLOEXEC);
    if (fd < 0) return fileFailure(path, errno);
    // The printer accepts only a name, and this one leads back to the memory file through the
    // descriptor, which must stay open until its content is read.
    printer.setOutputFileName(QStringLiteral("/proc/self/fd/%1").arg(fd));
    const bool painted = paintOnPrinter(printer);
    // Restored before the outcome is examined, so the caller gets the printer back with its own
    // target either way.
    printer.setOutputFileName(target);
    const std::string bytes = contentOf(fd);
    ::close(fd);
    // The test for no bytes also catches a printer that reports success but has written nothing.
    if (!painted || bytes.empty()) return failure(path, "no se ha podido dibujar la imagen");
    return writeFiles({{path, bytes}});
}

std::unique_ptr<QFileDialog> makePictureChooser(QWidget* owner, const QString& title,
                                                const QString& name) {
    QString folder = rememberedFolder(Folder::Pictures);
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Also covers a pictures folder that the system names but that does not exist.
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
    auto chooser = std::make_unique<QFileDialog>(owner, title, QDir(folder).filePath(name));
    chooser->setOption(QFileDialog::DontUseNativeDialog);
    chooser->setAcceptMode(QFileDialog::AcceptSave);
    chooser->setFileMode(QFileDialog::AnyFile);
    chooser->setNameFilters({kPngFilter, kSvgFilter, kPdfFilter});
    chooser->selectNameFilter(kPngFilter);
    // So that the question before replacing a file is about the file that will be written.
    chooser->setDefaultSuffix(QStringLiteral("png"));
    return chooser;
}

QString pictureFileName(const QString& typed, const QString& filter) {
    // A known extension wins over the filter: "figura.pdf" stays so under the SVG filter, whereas
    // "figura.v2" under the PDF filter becomes "figura.v2.pdf".
    if (pictureFormatOf(typed) != PictureFormat::Unknown) return typed;
    if (filter == kSvgFilter) return typed + QStringLiteral(".svg");
    if (filter == kPdfFilter) return typed + QStringLiteral(".pdf");
    return typed + QStringLiteral(".png");
}

QString choosePictureName(QWidget* owner, const QString& title, const QString& name) {
    const std::unique_ptr<QFileDialog> chooser = makePictureChooser(owner, title, name);
    // The filter chosen gives the name its extension as the user switches.
    QObject::connect(chooser.get(), &QFileDialog::filterSelected, chooser.get(),
                     [c = chooser.get()](const QString& filter) {
                         // An empty name yields just the extension, such as ".svg", and mid(1)
                         // drops the dot to leave "svg".
                         c->setDefaultSuffix(pictureFileName(QString(), filter).mid(1));
                     });
    if (chooser->exec() != QDialog::Accepted || chooser->selectedFiles().isEmpty()) return {};
    // Still needed after the default suffix, which Qt adds only to names without one; "figura.v2"
    // gets its format here.
    const QString path =
        pictureFileName(chooser->selectedFiles().first(), chooser->selectedNameFilter());
    // Remembered once the user accepts, before anything is written, so the folder is kept even if
    // saving then fails.
    rememberFolder(Folder::Pictures, path);
    return path;
}

void savePictureAs() {
    QWidget* owner = static_cast<QWidget*>(AppState.mainDialog);
    const QString path = choosePictureName(owner);
    // Cancelling gives an empty name and ends without a message.
    if (path.isEmpty()) return;
    const std::string why = writePicture(chosenFileName(path));
    if (!why.empty())
        platform::showMessageBox(owner,
                                 QStringLiteral("No se ha podido guardar la imagen.\n") +
                                     QString::fromStdString(why),
                                 QStringLiteral("Guardar imagen"), platform::MessageIcon::Stop);
}

void printPictureWithDialog() {
    QWidget* owner = static_cast<QWidget*>(AppState.mainDialog);
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("TRAZOLA"));
    QPrintDialog dialog(&printer, owner);
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    if (dialog.exec() != QDialog::Accepted) return;
    // A file name chosen in the dialog arrives inside `printer`, and printPicture decides by it
    // between paper and file.
    const std::string why = printPicture(printer);
    if (!why.empty())
        platform::showMessageBox(owner,
                                 QStringLiteral("No se ha podido imprimir el dibujo.\n") +
                                     QString::fromStdString(why),
                                 QStringLiteral("Imprimir"), platform::MessageIcon::Stop);
}
