// The views' options as a figure shows them: numbered axes and a grid on the plane view, in
// the picture and in every export as real text; the construction kept at the end of a scroll
// action; the space view drawn once, without glasses.
#include "main_fixture.h"

#include "app/picturesave.h"
#include "platform/surface.h"
#include "view/axislabels.h"
#include "view/drawing.h"
#include "view/fit/fit.h"
#include "view/fit/navigate.h"
#include "view/planeview.h"
#include "view/spaceview.h"

#include <QFile>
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

class ViewOptionsTest : public MainDialogFixture {
  protected:
    void SetUp() override {
        MainDialogFixture::SetUp();
        std::string tmpl = (fs::temp_directory_path() / "trazola-options-XXXXXX");
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        MainDialogFixture::TearDown();
        fs::remove_all(dir);
    }
    QString file(const char* name) const { return QString::fromStdString((dir / name).string()); }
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
    // With TRAZOLA_PICTURES set to a folder, the picture on the screen is kept there.
    void keepPicture(const char* name) {
        const QByteArray folder = qgetenv("TRAZOLA_PICTURES");
        if (folder.isEmpty()) return;
        AppState.drawDC->image().save(QString::fromLocal8Bit(folder) + "/" + name);
    }
    fs::path dir;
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
    AppState.viewOptions.axisNumbers = true;
    AppState.viewOptions.grid = true;
    zoomAbout(10, 2.2f, 1.3f); // both axes out of view
    keepPicture("numeros-zoom.png");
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
    // it; along a grid line above, its own grey, with the black curve over it.
    const int y0 = static_cast<int>(std::lround(static_cast<double>(AppState.planeOffsetY)));
    const int x0 = static_cast<int>(std::lround(static_cast<double>(AppState.planeOffsetX)));
    int gridPixels = 0, axisPixels = 0;
    for (int x = 2; x < image.width() - 2; ++x) {
        axisPixels += image.pixel(x, y0) == axis;
        gridPixels += image.pixel(x, y0) == grid;
    }
    EXPECT_GT(axisPixels, image.width() - 10);
    EXPECT_EQ(gridPixels, 0);
    const int gy = static_cast<int>(
        std::lround(static_cast<double>(AppState.planeOffsetY - AppState.planeScale * 1)));
    int onGrid = 0;
    for (int x = 2; x < image.width() - 2; ++x)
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
