// The views' options as a figure shows them: numbered axes and a grid on the plane view, in
// the picture and in every export as real text; the construction kept at the end of a scroll
// action; the space view drawn once, without glasses.
#include "main_fixture.h"

#include "common/pixels.h"
#include "files/files_fixture.h"

#include "app/picturesave.h"
#include "platform/surface.h"
#include "view/axislabels.h"
#include "view/drawing.h"
#include "view/fit/fit.h"
#include "view/fit/navigate.h"
#include "view/planeview.h"
#include "view/spacemono.h"
#include "view/spaceview.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

namespace {

namespace fs = std::filesystem;

// One <text> of an SVG: where it is and what it says.
struct SvgText {
    double x, y;
    QString text;
    QString anchor; // start, middle or end
};

std::vector<SvgText> svgTexts(const QString& file) {
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    QXmlStreamReader xml(&f);
    std::vector<SvgText> texts;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"text") continue;
        const double x = xml.attributes().value("x").toDouble();
        const double y = xml.attributes().value("y").toDouble();
        const QString anchor = xml.attributes().value("text-anchor").toString();
        texts.push_back({x, y, xml.readElementText(), anchor});
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return texts;
}

// A label read back as a number: the true minus sign as '-', "e" as the exponent.
double labelValue(const QString& label, bool* ok) {
    QString s = label;
    s.replace(QChar(0x2212), QLatin1Char('-'));
    return s.toDouble(ok);
}

class ViewOptionsTest : public WithTempFolder<MainDialogFixture> {
  protected:
    ViewOptionsTest() : WithTempFolder("trazola-options") {}
    // The ellipse (3 cos t, 2 sin t), t from 0 to 6.3, through the parametric entry dialog.
    void enterEllipse() {
        AppState.formulaText[1] = "3*cos(t)";
        AppState.formulaText[2] = "2*sin(t)";
        platform::Dialog entry(platform::dialogTemplate("FParam3D"), &main->window());
        ParamEntryDialog proc;
        entry.start(&proc);
        entry.setControlText(ControlId::Param::kUpperLimit, "6.3");
        entry.command(ControlId::Param::kAccept);
        ASSERT_TRUE(AppState.curveDrawn);
    }
    // Zooms the plane view by `factor` about the screen point of world (x, y) and draws it.
    void zoomAbout(Extended factor, float x, float y) {
        const ScreenPoint at = mapPlanePoint(x, y);
        ASSERT_TRUE(zoomPlaneView(factor, at.x, at.y));
        drawPlaneView();
    }
    // With TRAZOLA_PICTURES set to a folder, the picture on the screen is kept there as
    // name.png, or name-x2.png on a screen scaled by 2.
    void keepPicture(const char* name) {
        const QByteArray folder = qgetenv("TRAZOLA_PICTURES");
        if (folder.isEmpty()) return;
        const QString suffix = AppState.drawDC->ratio() > 1 ? "-x2.png" : ".png";
        AppState.drawDC->image().save(QString::fromLocal8Bit(folder) + "/" + name + suffix);
    }
};

} // namespace

namespace {

// The numbered ticks of the SVG of the view: each label read back as a number, with the
// screen coordinate of the tick it names, per axis: the x numbers share one baseline, the y
// numbers one anchor.
struct Numbered {
    std::vector<std::pair<double, double>> x, y; // (value, position along the axis)
};

Numbered numberedTicks(const std::vector<SvgText>& texts) {
    Numbered n;
    const platform::TextBox line =
        platform::Surface::measureText(QStringLiteral("0"), platform::TextAlign::Left);
    std::map<double, int> rows, columns;
    for (const SvgText& t : texts) {
        bool ok = false;
        labelValue(t.text, &ok);
        if (!ok) continue;
        ++rows[t.y];
        ++columns[t.x];
    }
    auto most = [](const std::map<double, int>& m) {
        double best = 0;
        int count = 0;
        for (const auto& [at, k] : m)
            if (k > count) best = at, count = k;
        return best;
    };
    const double row = most(rows), column = most(columns);
    for (const SvgText& t : texts) {
        bool ok = false;
        const double v = labelValue(t.text, &ok);
        if (!ok) continue;
        if (t.y == row && !(t.x == column && v != 0)) n.x.emplace_back(v, t.x);
        if (t.x == column && t.y != row)
            n.y.emplace_back(v, t.y - (line.ascent - line.descent) / 2);
    }
    return n;
}

} // namespace

TEST_F(ViewOptionsTest, AZoomedEllipseHasNumbersOnBothAxesAtItsTicksInTheSvgAndThePdf) {
    enterEllipse();
    AppState.viewOptions = {true, true, true, true}; // everything on
    drawPlaneView();
    keepPicture("numbered-axes");
    zoomAbout(10, 2.2f, 1.3f); // both axes out of view
    keepPicture("numbered-axes-zoom");
    ASSERT_EQ(writePicture(file("figura.svg")), "");
    const Numbered n = numberedTicks(svgTexts(file("figura.svg")));
    ASSERT_GE(n.x.size(), 3u);
    ASSERT_GE(n.y.size(), 3u);
    // The labels are the ticks': evenly spaced round values, each written at the screen point
    // of its own value.
    const Extended s = AppState.planeScale;
    const double step = n.x[1].first - n.x[0].first;
    for (const auto& [v, x] : n.x) {
        EXPECT_NEAR(x, static_cast<double>(s * v + AppState.planeOffsetX), 0.6) << v;
        EXPECT_NEAR(std::remainder(v, step), 0, 1e-9) << v;
    }
    for (const auto& [v, y] : n.y) {
        EXPECT_NEAR(y, static_cast<double>(AppState.planeOffsetY - s * v), 0.6) << v;
        EXPECT_NEAR(std::remainder(v, step), 0, 1e-9) << v;
    }
    // The view shows x about 2.2 and y about 1.3.
    EXPECT_LT(n.x.front().first, 2.2);
    EXPECT_GT(n.x.back().first, 2.2);
    EXPECT_LT(n.y.front().first, 1.3);
    EXPECT_GT(n.y.back().first, 1.3);

    ASSERT_EQ(writePicture(file("figura.pdf")), "");
    const QString tool = QStandardPaths::findExecutable("pdftotext");
    if (tool.isEmpty()) GTEST_SKIP() << "pdftotext is missing (poppler-utils)";
    QProcess p;
    p.start(tool, {file("figura.pdf"), "-"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const auto& ticks : {n.x, n.y})
        for (const auto& [v, at] : ticks) {
            const QString label = QString::number(v, 'f', 2);
            EXPECT_TRUE(text.contains(label))
                << label.toStdString() << " in " << text.toStdString();
        }

    // The printout too, whatever the page's scale.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file("impreso.pdf"));
    ASSERT_EQ(printPicture(printer), "");
    QProcess printed;
    printed.start(tool, {file("impreso.pdf"), "-"});
    ASSERT_TRUE(printed.waitForFinished(60000));
    const QString printedText = QString::fromUtf8(printed.readAllStandardOutput());
    for (const auto& ticks : {n.x, n.y})
        for (const auto& [v, at] : ticks)
            EXPECT_TRUE(printedText.contains(QString::number(v, 'f', 2))) << v;
}

TEST_F(ViewOptionsTest, LabelsStayShortDistinctInsideTheAreaAndApartAtAnyScale) {
    enterEllipse();
    AppState.viewOptions.axisNumbers = true;
    const Rect16& d = AppState.drawRect;
    const QRectF area(d.left + 1, d.top + 1, d.width() - 2, d.height() - 2);
    for (const Extended factor : {1.0L, 1e6L, 1e-6L, 1e-6L}) {
        SCOPED_TRACE(static_cast<double>(factor));
        zoomAbout(factor, 0.7f, 0.4f);
        ASSERT_EQ(writePicture(file("escala.svg")), "");
        const std::vector<SvgText> texts = svgTexts(file("escala.svg"));
        std::vector<QRectF> boxes;
        for (const SvgText& t : texts) {
            EXPECT_LE(t.text.size(), 9) << t.text.toStdString();
            const platform::TextAlign align = t.anchor == "start"    ? platform::TextAlign::Left
                                              : t.anchor == "middle" ? platform::TextAlign::Centre
                                                                     : platform::TextAlign::Right;
            const platform::TextBox b = platform::Surface::measureText(t.text, align);
            const QRectF box(t.x + b.left, t.y - b.ascent, b.width, b.ascent + b.descent);
            EXPECT_TRUE(area.contains(box)) << t.text.toStdString();
            for (const QRectF& other : boxes)
                EXPECT_FALSE(other.intersects(box)) << t.text.toStdString();
            boxes.push_back(box);
        }
        const Numbered n = numberedTicks(texts);
        EXPECT_GE(n.x.size(), 2u);
        EXPECT_GE(n.y.size(), 2u);
        // Neighbours differ by one step along each axis: the labels tell them apart.
        for (const auto* ticks : {&n.x, &n.y}) {
            std::vector<double> values;
            for (const auto& [v, at] : *ticks)
                values.push_back(v);
            std::sort(values.begin(), values.end());
            for (std::size_t i = 1; i < values.size(); ++i)
                EXPECT_GT(values[i], values[i - 1]);
        }
    }
    // Zoomed out a million times from the fit the values are written short.
    bool scientific = false;
    for (const SvgText& t : svgTexts(file("escala.svg")))
        scientific = scientific || t.text.contains(QLatin1Char('e'));
    EXPECT_TRUE(scientific);
}

TEST_F(ViewOptionsTest, WithTheOptionsOffThePictureHasNoTextAndTheAxesOfToday) {
    enterEllipse();
    const QImage before = AppState.drawDC->image().copy();
    AppState.viewOptions.axisNumbers = true;
    AppState.viewOptions.grid = true;
    drawPlaneView();
    EXPECT_FALSE(AppState.drawDC->image() == before);
    AppState.viewOptions = {};
    drawPlaneView();
    EXPECT_TRUE(AppState.drawDC->image() == before);
    ASSERT_EQ(writePicture(file("hoy.svg")), "");
    EXPECT_TRUE(svgTexts(file("hoy.svg")).empty());
}

TEST_F(ViewOptionsTest, TheGridLiesUnderTheAxesAndTheCurveInItsLightGrey) {
    enterEllipse();
    AppState.viewOptions.grid = true;
    drawPlaneView();
    const QImage& image = AppState.drawDC->image();
    const QRgb grid = platform::toPixel(ColourTable[Colour::GridGrey].rgb());
    const QRgb axis = platform::toPixel(ColourTable[Colour::Grey].rgb());
    // Along the x axis the grey of the axis, with the grid's vertical lines crossing it under
    // it; along a grid line above, its own grey, with the black curve over it. (Device pixels.)
    const double r = AppState.drawDC->ratio();
    auto device = [r](Extended v) {
        return static_cast<int>(std::lrint(static_cast<double>(v) * r));
    };
    const int y0 = device(AppState.planeOffsetY);
    const int x0 = device(AppState.planeOffsetX);
    int gridPixels = 0, axisPixels = 0;
    for (int x = 4; x < image.width() - 4; ++x) {
        axisPixels += image.pixel(x, y0) == axis;
        gridPixels += image.pixel(x, y0) == grid;
    }
    EXPECT_GT(axisPixels, image.width() - 20);
    EXPECT_EQ(gridPixels, 0);
    const int gy = device(AppState.planeOffsetY - AppState.planeScale * 1);
    int onGrid = 0;
    for (int x = 4; x < image.width() - 4; ++x)
        onGrid += image.pixel(x, gy) == grid;
    EXPECT_GT(onGrid, image.width() / 2);
    EXPECT_EQ(image.pixel(x0, gy), axis) << "the y axis is over the grid";
}

TEST(TickLabels, TheFewestDecimalsATrueMinusAndShortFormsFarFromOne) {
    struct Case {
        long long first, last;
        TickStep step;
        std::vector<const char*> labels;
    };
    const Case cases[] = {
        {-2, 2, {1, 0}, {"−2", "−1", "0", "1", "2"}},
        {-1, 2, {5, -1}, {"−0.5", "0", "0.5", "1.0"}},
        {34, 36, {5, -2}, {"1.70", "1.75", "1.80"}},
        {9, 11, {1, -1}, {"0.9", "1.0", "1.1"}},
        {1, 3, {2, 3}, {"2000", "4000", "6000"}},
        {1, 3, {1, 6}, {"1e6", "2e6", "3e6"}},
        {-1, 1, {2, -7}, {"−2e−7", "0", "2e−7"}},
        {700001, 700002, {1, -6}, {"0.700001", "0.700002"}},
        {3, 4, {5, 7}, {"1.5e8", "2e8"}},
    };
    for (const Case& c : cases) {
        const std::vector<QString> got = tickLabels(c.first, c.last, c.step);
        std::vector<QString> wanted;
        for (const char* l : c.labels)
            wanted.push_back(QString::fromUtf8(l));
        EXPECT_EQ(got, wanted) << c.first << ".." << c.last << " x " << c.step.c << "e" << c.step.e;
    }
    EXPECT_TRUE(tickLabels(0, 1, {1, -20}).size() == 2);
    EXPECT_TRUE(tickLabels(1, 0, {1, 0}).empty());
}

TEST(TickLabels, TheStepIsTheSmallestRoundOneAtLeastTheLengthAsked) {
    const std::pair<Extended, TickStep> cases[] = {
        {1, {1, 0}},     {1.01L, {2, 0}},  {0.3L, {5, -1}},      {0.5L, {5, -1}},
        {0.51L, {1, 0}}, {2e-9L, {2, -9}}, {3.3e7L, {5, 7}},     {1e-300L, {1, -300}},
        {0, {1, 0}},     {-1, {1, 0}},     {1e4000L, {1, 4000}},
    };
    for (const auto& [length, step] : cases)
        EXPECT_EQ(tickStepAtLeast(length), step) << static_cast<double>(length);
}

TEST(SurfaceText, TextIsSharpAtDevicePixelsAtScaleTwo) {
    // The same label at ratios 1 and 2: at 2 its ink is not the ratio-1 picture blown up.
    platform::Surface one(40, 20, 1.0), two(40, 20, 2.0);
    one.text(20, 14, QStringLiteral("−1.25"), platform::TextAlign::Centre);
    two.text(20, 14, QStringLiteral("−1.25"), platform::TextAlign::Centre);
    int inked = 0, mixedBlocks = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            const QRgb a = two.image().pixel(2 * x, 2 * y), b = two.image().pixel(2 * x + 1, 2 * y);
            const QRgb c = two.image().pixel(2 * x, 2 * y + 1);
            const QRgb e = two.image().pixel(2 * x + 1, 2 * y + 1);
            inked += one.image().pixel(x, y) != 0xffffffffu;
            mixedBlocks += !(a == b && b == c && c == e);
        }
    EXPECT_GT(inked, 10);
    EXPECT_GT(mixedBlocks, 10);
    // Nothing outside the clip.
    platform::Surface clipped(40, 20);
    clipped.setClip(QRect(0, 0, 20, 20));
    clipped.text(20, 14, QStringLiteral("888"), platform::TextAlign::Centre);
    for (int y = 0; y < 20; ++y)
        for (int x = 20; x < 40; ++x)
            ASSERT_EQ(clipped.image().pixel(x, y), 0xffffffffu) << x << "," << y;
}

namespace {

// The scroll action that moves the point to scrollbar position `pos` (0 is the first sample)
// from the next one, and its end.
void scrollTo(MainDialog& m, int pos) {
    m.scroll(kThumbTrack, 255 - (pos == 0 ? 1 : pos - 1));
    m.scroll(kThumbTrack, 255 - pos);
    m.scroll(kEndScroll);
}

// The SVG's <ellipse> and <path> elements in colour `colour`.
int elementsOf(const QString& svgFile, const char* element, const char* colour) {
    QFile f(svgFile);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QString svg = QString::fromUtf8(f.readAll());
    const QRegularExpression re(QStringLiteral("<%1[^>]*stroke=\"%2\"").arg(element, colour));
    return static_cast<int>(svg.count(re));
}

std::string hexOf(Colour c, bool onWhiteByXor) {
    const std::uint32_t rgb = ColourTable[c].rgb() ^ (onWhiteByXor ? 0xffffffu : 0);
    char s[8];
    std::snprintf(s, sizeof s, "#%02x%02x%02x", rgb & 0xff, (rgb >> 8) & 0xff, (rgb >> 16) & 0xff);
    return s;
}

} // namespace

TEST_F(ViewOptionsTest, TheEvoluteKeptAtTheStartIsInTheSvgAndTheNextActionLeavesThePictureExact) {
    enterEllipse();
    const QImage plain = AppState.drawDC->image().copy();
    const QImage dial = AppState.dialDC->image().copy();
    AppState.viewOptions.keepConstruction = true;
    main->command(ControlId::Main::kEvolute);
    scrollTo(*main, 0);
    ASSERT_TRUE(AppState.constructionKept);
    const QImage kept = AppState.drawDC->image().copy();
    EXPECT_FALSE(kept == plain) << "the evolute went with the end of the action";
    EXPECT_EQ(main->window().controlText(ControlId::Main::kTValue), "0.00");
    keepPicture("kept-evolute");

    // Redrawn (a repaint, an option) the kept construction comes back exactly.
    AppState.viewOptions.grid = true;
    drawPlaneView();
    AppState.viewOptions.grid = false;
    drawPlaneView();
    EXPECT_TRUE(AppState.drawDC->image() == kept);

    // In the SVG: the osculating circle (magenta on white) and the radius.
    ASSERT_EQ(writePicture(file("evoluta.svg")), "");
    EXPECT_TRUE(AppState.drawDC->image() == kept) << "the export drew on the screen";
    EXPECT_EQ(elementsOf(file("evoluta.svg"), "ellipse", hexOf(Colour::Magenta, true).c_str()), 1);
    EXPECT_GE(elementsOf(file("evoluta.svg"), "path", hexOf(Colour::Cyan, true).c_str()), 1);

    // The next scroll action: the kept one goes first, exactly, then the new one draws; with
    // the option off its end erases as ever.
    AppState.viewOptions.keepConstruction = false;
    drawPlaneView();
    EXPECT_TRUE(AppState.drawDC->image() == plain) << "turned off: the picture as it was";
    EXPECT_EQ(main->window().controlText(ControlId::Main::kTValue), "");
    AppState.viewOptions.keepConstruction = true;
    scrollTo(*main, 40);
    ASSERT_TRUE(AppState.constructionKept);
    AppState.viewOptions.keepConstruction = false; // the next action's end erases
    main->scroll(kThumbTrack, 255 - 41);
    EXPECT_FALSE(AppState.constructionKept);
    main->scroll(kThumbTrack, 255 - 40);
    main->scroll(kEndScroll);
    EXPECT_TRUE(AppState.drawDC->image() == plain);
    EXPECT_TRUE(AppState.dialDC->image() == dial);
}

TEST_F(ViewOptionsTest, EveryConstructionIsKeptUntilTheViewOrTheCurveChanges) {
    struct Case {
        CurveKind kind;
        int construction;
    };
    const Case cases[] = {
        {kPlaneParametric, ControlId::Main::kFrenetFrame},
        {kPlaneParametric, ControlId::Main::kInvolute},
        {kPlaneParametric, ControlId::Main::kEvolute},
        {kSpaceParametric, ControlId::Main::kFrenetFrame},
        {kSpaceParametric, ControlId::Main::kSphereCentres},
    };
    for (const bool mono : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.kind << " " << c.construction << " " << mono);
            AppState.viewOptions = {};
            AppState.viewOptions.noGlasses = mono;
            filetest::computeCurveOfKind(c.kind);
            main->command(c.construction);
            main->paint(); // the dial's face and the view
            const QImage plain = AppState.drawDC->image().copy();
            const QImage dial = AppState.dialDC->image().copy();
            AppState.viewOptions.keepConstruction = true;
            scrollTo(*main, 100);
            ASSERT_TRUE(AppState.constructionKept);
            const QImage kept = AppState.drawDC->image().copy();
            EXPECT_FALSE(kept == plain);
            EXPECT_NE(main->window().controlText(ControlId::Main::kTValue), "");
            // A repaint of the whole dialog keeps it, dial and all.
            main->paint();
            EXPECT_TRUE(AppState.drawDC->image() == kept);
            // The next scroll action takes it away exactly before its own step.
            main->scroll(kThumbTrack, 255 - 99);
            main->scroll(kThumbTrack, 255 - 100);
            main->scroll(kEndScroll);
            EXPECT_TRUE(AppState.drawDC->image() == kept) << "the same construction again";
            // A change of view lets it go: the picture is the plain one of that view.
            if (isPlaneKind(c.kind)) {
                rescalePlaneView(1);
                scalePlaneViewAboutCentre(1.25L);
                drawPlaneView();
                scalePlaneViewAboutCentre(0.8L);
                resetPlaneView();
                drawPlaneView();
            } else {
                turnSpaceView(0.1L, 0);
                drawSpaceView();
                resetSpaceView();
                drawSpaceView();
            }
            EXPECT_FALSE(AppState.constructionKept);
            EXPECT_TRUE(AppState.drawDC->image() == plain);
            EXPECT_TRUE(AppState.dialDC->image() == dial);
            EXPECT_EQ(main->window().controlText(ControlId::Main::kTValue), "");
            // Kept again, then a new curve: gone.
            scrollTo(*main, 60);
            ASSERT_TRUE(AppState.constructionKept);
            filetest::computeCurveOfKind(c.kind);
            if (isPlaneKind(c.kind))
                drawPlaneView();
            else
                drawSpaceView();
            EXPECT_FALSE(AppState.constructionKept);
            EXPECT_TRUE(AppState.drawDC->image() == plain);
            EXPECT_TRUE(AppState.dialDC->image() == dial);
        }
}

TEST_F(ViewOptionsTest, WithoutGlassesAHelixIsOneBlackCurveAndItsTrihedronHasThreeColours) {
    filetest::computeCurveOfKind(kSpaceParametric);
    const QImage stereo = AppState.drawDC->image().copy();
    AppState.viewOptions.noGlasses = true;
    drawSpaceView();
    const platform::Surface& s = *AppState.drawDC;
    auto count = [&](std::uint32_t rgb) {
        return countPixels(s, insideFrame(s), platform::toPixel(rgb) & 0xffffffu);
    };
    EXPECT_GT(count(ColourTable[Colour::Black].rgb()), 300) << "the curve in black";
    EXPECT_EQ(count(ColourTable[Colour::LightCyan].rgb()), 0) << "no left eye";
    EXPECT_EQ(count(ColourTable[Colour::LightRed].rgb()), 0) << "no right eye";
    EXPECT_GT(count(ColourTable[Colour::Grey].rgb()), 20) << "grey axes";
    EXPECT_GT(stereo.size().width(), 0);
    const QImage plain = s.image().copy();

    main->command(ControlId::Main::kFrenetFrame);
    AppState.viewOptions.keepConstruction = true;
    scrollTo(*main, 100);
    keepPicture("no-glasses");
    for (int k = 0; k < 3; ++k)
        EXPECT_GT(count(ColourTable[trihedronPen(k)].rgb() ^ 0xffffffu), 10) << "vector " << k;
    ASSERT_EQ(writePicture(file("triedro.svg")), "");
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(elementsOf(file("triedro.svg"), "path", hexOf(trihedronPen(k), true).c_str()), 1)
            << k;
    EXPECT_EQ(elementsOf(file("triedro.svg"), "path", "#40ffff"), 0) << "no eye's colours";
    // The legend of the colours at the foot of the picture, in the SVG too.
    int legend = 0;
    for (const SvgText& t : svgTexts(file("triedro.svg")))
        legend += t.text == "T tangente" || t.text == "N normal" || t.text == "B binormal";
    EXPECT_EQ(legend, 3);
    // Let go, and a scroll action's steps and its end erase exactly.
    AppState.viewOptions.keepConstruction = false;
    drawSpaceView();
    EXPECT_TRUE(s.image() == plain);
    main->scroll(kThumbTrack, 255 - 130);
    main->scroll(kThumbTrack, 255 - 140);
    main->scroll(kEndScroll);
    EXPECT_TRUE(s.image() == plain);
    // Turned, the curve is still one.
    turnSpaceView(0.3L, 0.2L);
    drawSpaceView();
    EXPECT_EQ(count(ColourTable[Colour::LightRed].rgb()), 0);
    EXPECT_GT(count(ColourTable[Colour::Black].rgb()), 300);
}

TEST_F(ViewOptionsTest, TheStereoAxesAreNamedInEachEyesColour) {
    filetest::computeCurveOfKind(kSpaceParametric);
    AppState.viewOptions.axisNumbers = true;
    ASSERT_EQ(writePicture(file("ejes.svg")), "");
    int cyan = 0, red = 0;
    for (const SvgText& t : svgTexts(file("ejes.svg")))
        if (t.text == "x" || t.text == "y" || t.text == "z") ++cyan;
    QFile f(file("ejes.svg"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString svg = QString::fromUtf8(f.readAll());
    red =
        static_cast<int>(svg.count(QRegularExpression("fill=\"#ff4040\" stroke=\"none\">[xyz]<")));
    EXPECT_EQ(cyan, 6);
    EXPECT_EQ(red, 3);
}

TEST_F(ViewOptionsTest, WhereTheLegendDoesNotFitATooltipTellsTheColours) {
    filetest::computeCurveOfKind(kSpaceParametric);
    AppState.viewOptions.noGlasses = true;
    ASSERT_NE(AppState.drawArea, nullptr);
    const Rect16 wide = AppState.drawRect;
    AppState.drawRect.right = static_cast<std::int16_t>(wide.left + 120);
    ASSERT_EQ(writePicture(file("estrecho.svg")), "");
    EXPECT_TRUE(AppState.drawArea->toolTip().contains("B binormal (azul)"));
    for (const SvgText& t : svgTexts(file("estrecho.svg")))
        EXPECT_FALSE(t.text.contains("binormal"));
    AppState.drawRect = wide;
    drawSpaceView();
    EXPECT_FALSE(AppState.drawArea->toolTip().contains("binormal"));
}
