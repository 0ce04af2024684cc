// The pictures of the drawing area: PNG, SVG and PDF from one description (the views' own
// drawing), printing fitted to the page, and the chooser's choice of format.
#include "main_fixture.h"

#include "app/dataexport.h"
#include "app/export.h"
#include "app/filechooser.h"
#include "app/picturesave.h"
#include "files/csvexport.h"
#include "files/files.h"
#include "files/files_fixture.h"
#include "view/fit/navigate.h"
#include "view/planeview.h"
#include "view/spaceview.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>
#include <cmath>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// One <path> of the SVG: its stroke colour and its vertices.
struct SvgPath {
    QString stroke;
    double width; // the group's 0.5 where the path gives none
    std::vector<QPointF> points;
};

std::vector<SvgPath> svgPaths(const QString& file) {
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    QXmlStreamReader xml(&f);
    std::vector<SvgPath> paths;
    static const QRegularExpression pair(QStringLiteral("(-?[0-9.e+-]+),(-?[0-9.e+-]+)"));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"path") continue;
        SvgPath p;
        p.stroke = xml.attributes().value("stroke").toString();
        const auto width = xml.attributes().value("stroke-width");
        p.width = width.isEmpty() ? 0.5 : width.toDouble();
        const QString d = xml.attributes().value("d").toString();
        for (auto m = pair.globalMatch(d); m.hasNext();) {
            const auto match = m.next();
            p.points.emplace_back(match.captured(1).toDouble(), match.captured(2).toDouble());
        }
        paths.push_back(std::move(p));
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return paths;
}

// The pixels that are not white (the drawing), as a mask of the image's size.
std::vector<bool> inked(const QImage& image, int threshold = 250) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::vector<bool> mask(static_cast<std::size_t>(rgb.width() * rgb.height()));
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb p = rgb.pixel(x, y);
            mask[static_cast<std::size_t>(y * rgb.width() + x)] =
                std::min({qRed(p), qGreen(p), qBlue(p)}) < threshold;
        }
    return mask;
}

// How many inked pixels of `a` have no inked pixel of `b` within one pixel (8-neighbourhood),
// leaving out a border of `margin` pixels.
int unmatched(const std::vector<bool>& a, const std::vector<bool>& b, int w, int h, int margin) {
    int count = 0;
    for (int y = margin; y < h - margin; ++y)
        for (int x = margin; x < w - margin; ++x) {
            if (!a[static_cast<std::size_t>(y * w + x)]) continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = b[static_cast<std::size_t>((y + dy) * w + x + dx)];
            count += !near;
        }
    return count;
}

class PictureTest : public WithTempFolder<MainDialogFixture> {
  protected:
    PictureTest() : WithTempFolder("trazola-picture") {}
    // Renders a PDF page back to a picture at 72 dpi, one pixel per point; null without
    // pdftoppm.
    QImage renderPdf(const QString& pdf) {
        const QString tool = QStandardPaths::findExecutable("pdftoppm");
        if (tool.isEmpty()) return {};
        QProcess p;
        p.start(tool, {"-r", "72", "-png", "-singlefile", pdf, pdf + ".render"});
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QImage(pdf + ".render.png");
    }
};

} // namespace

TEST_F(PictureTest, SvgHoldsTheCurveThroughTheSamplesUnrounded) {
    filetest::computeCurveOfKind(kPlaneParametric);
    rescalePlaneView(1.37L); // the picture as it stands, not as fitted
    const QImage before = AppState.drawDC->image().copy();
    ASSERT_EQ(writePicture(file("curva.svg")), "");
    EXPECT_TRUE(AppState.drawDC->image() == before) << "the screen is not touched";
    EXPECT_TRUE(QSvgRenderer(file("curva.svg")).isValid());

    const std::vector<SvgPath> paths = svgPaths(file("curva.svg"));
    const SvgPath* curve = nullptr;
    for (const SvgPath& p : paths)
        if (p.stroke == "#000000" && p.points.size() > 100) curve = &p;
    ASSERT_NE(curve, nullptr) << "no black path through the samples";
    // Every sample is a vertex of the one path, at its unrounded place (the centre of its pixel
    // is +0.5), to the 9 digits written.
    const Extended s = AppState.planeScale;
    int missing = 0, rounded = 0;
    for (int i = 0; i <= SampleStore.planeCount; ++i) {
        const PlaneSample& q = planeSampleAt(i);
        const double x = static_cast<double>(s * q.x + AppState.planeOffsetX) + 0.5;
        const double y = static_cast<double>(AppState.planeOffsetY - s * q.y) + 0.5;
        const bool found = std::any_of(curve->points.begin(), curve->points.end(), [&](QPointF p) {
            return std::abs(p.x() - x) < 1e-5 && std::abs(p.y() - y) < 1e-5;
        });
        missing += !found;
        rounded += std::abs(x - std::round(x - 0.5) - 0.5) < 1e-9;
    }
    EXPECT_EQ(missing, 0) << "of " << SampleStore.planeCount + 1 << " samples";
    EXPECT_LT(rounded, 5) << "the points are not pixel centres";
    EXPECT_EQ(curve->points.size(), static_cast<std::size_t>(SampleStore.planeCount + 1));
    // On paper the curve is 1 pt wide; the axes and their ticks 0.5 pt in a grey of more than
    // half black, not the screen's light grey.
    EXPECT_EQ(curve->width, 1.0);
    EXPECT_TRUE(std::any_of(paths.begin(), paths.end(), [](const SvgPath& p) {
        return p.stroke == "#777777" && p.width == 0.5 && p.points.size() >= 2;
    }));
    EXPECT_FALSE(std::any_of(paths.begin(), paths.end(),
                             [](const SvgPath& p) { return p.stroke == "#c8c8c8"; }));
}

TEST_F(PictureTest, SvgOfAnImplicitCurveHasItsDomainRectangleAndTheStereoPairBothEyes) {
    filetest::computeCurveOfKind(kPlaneImplicit);
    ASSERT_EQ(writePicture(file("implicita.svg")), "");
    const PlaneBounds& b = AppState.planeBounds;
    const std::vector<SvgPath> paths = svgPaths(file("implicita.svg"));
    const Extended s = AppState.planeScale;
    // The rectangle's four corners are vertices of the grey paths.
    for (const auto& [cx, cy] : {std::pair{b.xMin, b.yMin}, std::pair{b.xMax, b.yMin},
                                 std::pair{b.xMax, b.yMax}, std::pair{b.xMin, b.yMax}}) {
        const double x = static_cast<double>(s * cx + AppState.planeOffsetX) + 0.5;
        const double y = static_cast<double>(AppState.planeOffsetY - s * cy) + 0.5;
        EXPECT_TRUE(std::any_of(
            paths.begin(), paths.end(),
            [&](const SvgPath& p) {
                return p.stroke == "#777777" &&
                       std::any_of(p.points.begin(), p.points.end(), [&](QPointF q) {
                           return std::abs(q.x() - x) < 1e-4 && std::abs(q.y() - y) < 1e-4;
                       });
            }))
            << cx << ", " << cy;
    }

    filetest::computeCurveOfKind(kSpaceParametric);
    ASSERT_EQ(writePicture(file("alabeada.svg")), "");
    std::size_t cyan = 0, red = 0;
    std::vector<QString> order;
    for (const SvgPath& p : svgPaths(file("alabeada.svg"))) {
        cyan += p.stroke == "#40ffff" ? p.points.size() - 1 : 0;
        red += p.stroke == "#ff4040" ? p.points.size() - 1 : 0;
        if (order.size() < 4) order.push_back(p.stroke);
    }
    // One segment per sample step and per eye, plus the three axes, in the screen's order: the
    // left eye, then the right eye over it.
    EXPECT_EQ(cyan, static_cast<std::size_t>(SampleStore.spaceCount + 3));
    EXPECT_EQ(red, static_cast<std::size_t>(SampleStore.spaceCount + 3));
    EXPECT_EQ(order, (std::vector<QString>{"#40ffff", "#ff4040", "#40ffff", "#ff4040"}));
}

TEST_F(PictureTest, SvgAndPdfLieWhereTheRasterHasTheCurve) {
    for (CurveKind kind : {kPlaneParametric, kSpaceParametric, kPlaneImplicit}) {
        SCOPED_TRACE(kind);
        filetest::computeCurveOfKind(kind);
        const QImage raster = AppState.drawDC->image().copy();
        const int w = raster.width(), h = raster.height();
        ASSERT_EQ(writePicture(file("curva.svg")), "");
        QImage svg(w, h, QImage::Format_RGB32);
        svg.fill(Qt::white);
        QPainter painter(&svg);
        QSvgRenderer(file("curva.svg")).render(&painter, QRectF(0, 0, w, h));
        painter.end();
        const auto r = inked(raster), v = inked(svg, 245);
        // The one-pixel border of the image lies under the window's frame and is left out.
        EXPECT_EQ(unmatched(r, v, w, h, 3), 0) << "raster pixels with no SVG ink near";
        EXPECT_EQ(unmatched(v, r, w, h, 3), 0) << "SVG ink with no raster pixel near";

        ASSERT_EQ(writePicture(file("curva.pdf")), "");
        const QImage pdf = renderPdf(file("curva.pdf"));
        if (pdf.isNull()) GTEST_SKIP() << "pdftoppm is missing (poppler-utils)";
        ASSERT_EQ(pdf.size(), raster.size()) << "the page is the drawing area, a point a pixel";
        const auto p = inked(pdf, 245);
        EXPECT_EQ(unmatched(r, p, w, h, 3), 0) << "raster pixels with no PDF ink near";
        EXPECT_EQ(unmatched(p, r, w, h, 3), 0) << "PDF ink with no raster pixel near";
    }
}

TEST_F(PictureTest, PrintingFitsThePictureToThePageWithItsProportions) {
    filetest::computeCurveOfKind(kPlaneImplicit);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file("impreso.pdf"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
    ASSERT_EQ(printPicture(printer), "");
    const QImage page = renderPdf(file("impreso.pdf"));
    if (page.isNull()) GTEST_SKIP() << "pdftoppm is missing (poppler-utils)";
    // The field's outline is the picture's edge: its box on the page has the drawing area's
    // proportions, fills the page's height within the margins and is centred across.
    const auto ink = inked(page, 200);
    int left = page.width(), right = -1, top = page.height(), bottom = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (ink[static_cast<std::size_t>(y * page.width() + x)]) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    ASSERT_GT(right, left);
    const double aspect = static_cast<double>(right - left) / (bottom - top);
    const double wanted = static_cast<double>(AppState.drawDC->width()) / AppState.drawDC->height();
    EXPECT_NEAR(aspect, wanted, 0.02);
    EXPECT_GT(bottom - top, page.height() * 0.8);
    EXPECT_NEAR((left + right) / 2.0, page.width() / 2.0, 3);
}

TEST(PictureFileName, TheTypedExtensionOrElseTheFilterDecides) {
    struct Case {
        const char *typed, *filter, *saved;
    };
    const Case cases[] = {
        {"figura", "Imágenes PNG (*.png)", "figura.png"},
        {"figura", "Dibujos SVG (*.svg)", "figura.svg"},
        {"figura", "Documentos PDF (*.pdf)", "figura.pdf"},
        {"figura.svg", "Imágenes PNG (*.png)", "figura.svg"},
        {"figura.PDF", "Dibujos SVG (*.svg)", "figura.PDF"},
        {"v1.2/figura", "Dibujos SVG (*.svg)", "v1.2/figura.svg"},
        {"figura.jpg", "Imágenes PNG (*.png)", "figura.jpg.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pictureFileName(QString::fromUtf8(c.typed), QString::fromUtf8(c.filter)),
                  QString::fromUtf8(c.saved));
    const auto chooser = makePictureChooser(nullptr);
    EXPECT_EQ(chooser->nameFilters(), (QStringList{"Imágenes PNG (*.png)", "Dibujos SVG (*.svg)",
                                                   "Documentos PDF (*.pdf)"}));
}

// "--exportar" writes the SVG and the PDF of the same picture the window would save.
TEST_F(PictureTest, ExportWithoutAWindowWritesTheVectorPictures) {
    filetest::computeCurveOfKind(kSpaceParametric);
    const std::string pair = (dir / "alabeada").string();
    ASSERT_TRUE(saveCurve(pair));
    AppState.curveDrawn = false;
    ASSERT_TRUE(loadCurveNamed(pair));
    ASSERT_EQ(writePicture(file("ventana.svg")), "");
    main.reset();
    std::ostringstream err;
    EXPECT_EQ(exportCurve(pair + ".tzl", file("script.svg").toStdString(), err), 0);
    EXPECT_EQ(exportCurve(pair + ".tzl", file("script.pdf").toStdString(), err), 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(filetest::readBytes(dir / "script.svg"), filetest::readBytes(dir / "ventana.svg"));
    EXPECT_EQ(filetest::readBytes(dir / "script.pdf").rfind("%PDF", 0), 0u);
    std::ostringstream why;
    EXPECT_EQ(exportCurve(pair + ".tzl", file("no/hay/figura.svg").toStdString(), why), 1);
    EXPECT_NE(why.str().find("figura.svg"), std::string::npos) << why.str();
    platform::setMessageBoxRecorder(
        [this](const platform::MessageBoxCall& c) { boxes.push_back(c); });
}

namespace {

// A picture that cannot be written gives the system's reason in Spanish, as the curve files
// do: a folder that does not exist, and a directory where the file would go.
TEST_F(PictureTest, AFailedSaveGivesTheReasonInSpanish) {
    enterUnitCircle();
    ASSERT_TRUE(AppState.curveDrawn);
    const std::string missing = writePicture(file("no-existe/curva.svg"));
    EXPECT_NE(missing.find("no-existe/curva.svg: No existe el fichero o el directorio"),
              std::string::npos)
        << missing;
    fs::create_directory(dir / "carpeta.png");
    const std::string directory = writePicture(file("carpeta.png"));
    EXPECT_NE(directory.find("carpeta.png: "), std::string::npos) << directory;
    EXPECT_NE(directory.find("carpeta.png: Es un directorio"), std::string::npos) << directory;
}

} // namespace

namespace {
// In the file chooser the next command opens: picks `filter`, types `name`, presses Enter.
void answerChooser(const QString& filter, const QString& name) {
    QTimer::singleShot(0, [filter, name] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr) << "no file chooser";
        if (!filter.isEmpty()) {
            // As the user does it: the keys on the chooser's own list of filters.
            auto* box = chooser->findChild<QComboBox*>("fileTypeCombo");
            ASSERT_NE(box, nullptr);
            const int index = box->findText(filter);
            ASSERT_GE(index, 0) << filter.toStdString();
            while (box->currentIndex() < index)
                QTest::keyClick(box, Qt::Key_Down);
        }
        auto* field = chooser->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(field, nullptr);
        field->setText(name);
        QTest::keyClick(field, Qt::Key_Return);
    });
}
} // namespace

// "Guardar imagen…" and "Exportar datos…" through Qt's own chooser: the filter chosen gives a
// name without an extension its format, the typed extension wins over the filter, and the
// files are what writePicture and the CSV export write.
// A picture the chooser's answer cannot take: the box names the file and gives the reason.
TEST_F(PictureTest, TheBoxOfAFailedSaveGivesItsReason) {
    filetest::computeCurveOfKind(kPlaneParametric);
    answerChooser("", file("no-hay/imagen"));
    savePictureAs();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains(file("no-hay/imagen.png") +
                                       ": No existe el fichero o el directorio"))
        << boxes[0].text.toStdString();
    boxes.clear();
}

TEST_F(PictureTest, TheChoosersOfTheMenuWriteTheFormatsChosen) {
    filetest::computeCurveOfKind(kPlaneParametric);
    answerChooser("Dibujos SVG (*.svg)", file("por-filtro"));
    savePictureAs();
    EXPECT_TRUE(fs::exists(dir / "por-filtro.svg"));
    EXPECT_TRUE(QSvgRenderer(file("por-filtro.svg")).isValid());
    answerChooser("Dibujos SVG (*.svg)", file("tecleado.pdf"));
    savePictureAs();
    EXPECT_EQ(filetest::readBytes(dir / "tecleado.pdf").rfind("%PDF", 0), 0u);
    answerChooser("", file("imagen"));
    savePictureAs();
    EXPECT_TRUE(QImage(file("imagen.png")) == AppState.drawDC->image());
    EXPECT_TRUE(boxes.empty()) << lastBoxText().toStdString();

    answerChooser("", file("muestras"));
    exportDataWithChooser();
    EXPECT_EQ(filetest::readBytes(dir / "muestras.csv"), curveSamplesCsv());
    // Both choosers remember where they wrote.
    EXPECT_EQ(makePictureChooser(nullptr)->directory().absolutePath(),
              QString::fromStdString(dir.string()));
    EXPECT_EQ(QFileInfo(makeDataChooser(nullptr)->selectedFiles().value(0)).absolutePath(),
              QString::fromStdString(dir.string()));
}

namespace {

// The PDF, and the SVG, equal the screen however deep the zoom: a segment whose ends lie far
// off the page keeps its true direction on paper as it does on the screen.
TEST_F(PictureTest, PdfAndSvgEqualTheScreenAtAnyZoomAndTurn) {
    constexpr CurveKind kStraightLine = 0; // the plane curve (t, 2t)
    struct Case {
        const char* what;
        CurveKind kind;
        Extended factor;
        Extended across, upDown; // the turn of a space curve, in radians
    };
    const Case cases[] = {
        {"plane, fitted", kPlaneParametric, 1, 0, 0},
        {"plane, a million times", kPlaneParametric, 1e6L, 0, 0},
        {"a line, a million times", kStraightLine, 1e6L, 0, 0},
        {"a line, 10^12 times", kStraightLine, 1e12L, 0, 0},
        {"turned helix", kSpaceParametric, 1, 0.7L, 0.4L},
        {"turned helix, nine times", kSpaceParametric, 9, 0.7L, 0.4L},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.kind == kStraightLine) {
            // y = 2x: every sample lies on the line through the origin, the centre of the view,
            // so that however deep the zoom a segment crosses the picture there.
            AppState.formulaText = {"", "t", "2*t", ""};
            for (int i = 1; i <= 2; ++i) {
                ASSERT_EQ(compileFormula(AppState.formulaText[i], AppState.compiledFormula[i]).code,
                          0);
                ASSERT_TRUE(checkVariables(AppState.compiledFormula[i], "t"));
            }
            AppState.selectedKind = AppState.shownKind = kPlaneParametric;
            AppState.planeImplicit = false;
            resetOverflowCounters();
            sampleParametricPlane(AppState.compiledFormula[1], AppState.compiledFormula[2], -1, 1);
            filetest::markDrawnAndShow(kPlaneParametric);
            ASSERT_TRUE(boxes.empty()) << lastBoxText().toStdString();
        } else {
            filetest::computeCurveOfKind(c.kind);
        }
        if (c.kind != kSpaceParametric) { // about the origin, which the curves pass through
            ASSERT_TRUE(zoomPlaneView(c.factor, AppState.planeOffsetX, AppState.planeOffsetY));
            drawPlaneView();
        } else {
            turnSpaceView(c.across, c.upDown);
            rescaleSpaceView(c.factor);
        }
        const QImage raster = AppState.drawDC->image().copy();
        const int w = raster.width(), h = raster.height();
        const auto r = inked(raster);
        // The curve crosses the picture: dark or coloured pixels inside the frame (the axes are
        // light grey).
        int curve = 0;
        for (int y = 2; y < h - 2; ++y)
            for (int x = 2; x < w - 2; ++x) {
                const QRgb px = raster.pixel(x, y);
                curve += std::min({qRed(px), qGreen(px), qBlue(px)}) < 128;
            }
        ASSERT_GT(curve, h / 2) << "no curve on the screen";
        ASSERT_EQ(writePicture(file("hondo.pdf")), "");
        const QImage pdf = renderPdf(file("hondo.pdf"));
        if (pdf.isNull()) GTEST_SKIP() << "pdftoppm is missing (poppler-utils)";
        ASSERT_EQ(pdf.size(), raster.size());
        const auto p = inked(pdf, 245);
        EXPECT_EQ(unmatched(r, p, w, h, 3), 0) << "raster pixels with no PDF ink near";
        EXPECT_EQ(unmatched(p, r, w, h, 3), 0) << "PDF ink with no raster pixel near";

        ASSERT_EQ(writePicture(file("hondo.svg")), "");
        QImage svg(w, h, QImage::Format_RGB32);
        svg.fill(Qt::white);
        QPainter painter(&svg);
        QSvgRenderer(file("hondo.svg")).render(&painter, QRectF(0, 0, w, h));
        painter.end();
        const auto v = inked(svg, 245);
        EXPECT_EQ(unmatched(r, v, w, h, 3), 0) << "raster pixels with no SVG ink near";
        EXPECT_EQ(unmatched(v, r, w, h, 3), 0) << "SVG ink with no raster pixel near";
    }
}

} // namespace

namespace {

// The hue of a pixel, as far as the stereo pair needs it: red, cyan, or (were red and blue
// swapped) blue and yellow; 0 for white, greys and black.
char hueOf(QRgb p) {
    const int r = qRed(p), g = qGreen(p), b = qBlue(p);
    if (r > g + 40 && r > b + 40) return 'r';
    if (g > r + 40 && b > r + 40) return 'c';
    if (b > r + 40 && b > g + 40) return 'b';
    if (r > b + 40 && g > b + 40) return 'y';
    return 0;
}

// Every pixel of hue `h` in `a` has one of the same hue in `b` within a pixel; how many do not.
int unmatchedHue(const QImage& a, const QImage& b, char h) {
    int count = 0;
    for (int y = 3; y < a.height() - 3; ++y)
        for (int x = 3; x < a.width() - 3; ++x) {
            if (hueOf(a.pixel(x, y)) != h) continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = hueOf(b.pixel(x + dx, y + dy)) == h;
            count += !near;
        }
    return count;
}

int pixelsOfHue(const QImage& image, char h) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += hueOf(image.pixel(x, y)) == h;
    return n;
}

// The inks keep their colours on paper: the red eye red and the cyan eye cyan, where the
// screen has them, in the PDF and in the printout (red and blue swapped would turn them blue
// and yellow).
TEST_F(PictureTest, ThePdfAndThePrintoutKeepTheColoursOfTheInk) {
    filetest::computeCurveOfKind(kSpaceParametric);
    const QImage raster = AppState.drawDC->image().convertToFormat(QImage::Format_RGB32);
    ASSERT_GT(pixelsOfHue(raster, 'r'), 200);
    ASSERT_GT(pixelsOfHue(raster, 'c'), 200);
    ASSERT_EQ(writePicture(file("colores.pdf")), "");
    const QImage pdf = renderPdf(file("colores.pdf"));
    if (pdf.isNull()) GTEST_SKIP() << "pdftoppm is missing (poppler-utils)";
    const QImage page = pdf.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(page.size(), raster.size());
    // Where the two eyes cross, a pixel may take the other ink: a hundredth is let pass.
    EXPECT_LE(unmatchedHue(raster, page, 'r'), pixelsOfHue(raster, 'r') / 100)
        << "red on the screen, not red in the PDF";
    EXPECT_LE(unmatchedHue(raster, page, 'c'), pixelsOfHue(raster, 'c') / 100)
        << "cyan on the screen, not cyan in the PDF";
    EXPECT_EQ(pixelsOfHue(page, 'b') + pixelsOfHue(page, 'y'), 0);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file("colores-impreso.pdf"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    ASSERT_EQ(printPicture(printer), "");
    const QImage print =
        renderPdf(file("colores-impreso.pdf")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(print.isNull());
    EXPECT_GT(pixelsOfHue(print, 'r'), 200);
    EXPECT_GT(pixelsOfHue(print, 'c'), 200);
    EXPECT_EQ(pixelsOfHue(print, 'b') + pixelsOfHue(print, 'y'), 0);
}

} // namespace
