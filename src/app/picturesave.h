// The pictures of the drawing area: "Guardar imagen…" as PNG (the surface's pixels), SVG or
// PDF (the same picture as vectors), and "Imprimir…". One description of the picture: the
// views draw the vector pictures themselves, their surface sending its operations to a
// QPainter (platform/vectorsink.h) while the image on the screen is left as it is.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QFileDialog;
class QPainter;
class QPrinter;
class QWidget;

// The formats of "Guardar imagen…", by the file's extension (case ignored); Unknown for any
// other.
enum class PictureFormat { Unknown, Png, Svg, Pdf };
PictureFormat pictureFormatOf(const QString& path);

// Paints the picture of the drawing area as it stands (the curve shown in its current view,
// with its axes and ticks, the domain rectangle, the stereo pair in its drawing order; a field
// without a curve when none is drawn) on `painter`, whose coordinates are the drawing area's
// logical pixels. Nothing on the screen changes.
void paintPicture(QPainter& painter);
// The same on any vector back end (the SVG writer).
namespace platform {
class Surface;
class VectorSink;
} // namespace platform
void paintPictureOn(platform::VectorSink& sink);

// Writes the picture to `path` (bytes, as the system takes them) in the format its extension
// names: PNG the image pixel for pixel; SVG and PDF a page the size of the drawing area, one
// point per pixel, with lines 0.5 wide; the SVG's coordinates have 9 significant digits. The
// picture is made in memory and written by the one writer (files/fileio.h), which may not
// overwrite the files of `readFrom`. Returns an empty text, or "<printable path>: <reason>".
std::string writePicture(const std::string& path, const std::vector<std::string>& readFrom = {});
// The same for a name as Qt holds it.
std::string writePicture(const QString& path);
// Any picture drawn on a surface, written as writePicture writes the drawing area's: PNG the
// surface's image, SVG and PDF what `draw` sends to the vector sink it is given.
std::string writeSurfacePicture(const std::string& path, const platform::Surface& surface,
                                const std::function<void(platform::VectorSink&)>& draw,
                                const std::vector<std::string>& readFrom = {});

// Paints the picture on the printer's page, as large as fits with its proportions kept,
// centred. A printer that prints to a file writes into memory, and the file is written
// by the one writer. Returns an empty text, or the reason of the failure.
std::string printPicture(QPrinter& printer);

// The chooser of "Guardar imagen…", set up but not shown: Qt's own dialog titled "Guardar
// imagen" with the filters "Imágenes PNG (*.png)", "Dibujos SVG (*.svg)" and "Documentos PDF
// (*.pdf)", opening in the folder last used for pictures (else the user's pictures folder,
// else the home folder) with the name trazola.png.
// Another picture's chooser gives its own title and name.
std::unique_ptr<QFileDialog>
makePictureChooser(QWidget* owner, const QString& title = QStringLiteral("Guardar imagen"),
                   const QString& name = QStringLiteral("trazola.png"));

// The name the chooser's answer is saved under: as typed when its extension names a format,
// else with the extension of the filter chosen added (figura -> figura.svg with the SVG filter).
QString pictureFileName(const QString& typed, const QString& filter);

// Asks for a picture's name in the chooser of makePictureChooser (`title`, `name`), whose
// default suffix follows the filter chosen, and remembers its folder. Returns the name the
// picture is saved under (pictureFileName), or an empty text when the user cancels.
QString choosePictureName(QWidget* owner, const QString& title = QStringLiteral("Guardar imagen"),
                          const QString& name = QStringLiteral("trazola.png"));

// The chooser, then the file; a failure is told in a box.
void savePictureAs();

// "Imprimir…" (Ctrl+P): Qt's print dialog, then the picture on the page.
void printPictureWithDialog();
