// A surface with a vector sink: the operations reach the SVG as the image would take them
// (pixel centres, real coordinates kept, XOR as its colour on white), joined lines of one
// colour form one path, and the image itself is not touched.
#include "platform/surface.h"
#include "platform/vectorsink.h"

#include <QBuffer>
#include <cctype>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// The SVG of what `draw` does on a 40 x 30 surface with a sink, and checks the image stayed.
template <class Draw> std::string svgOf(Draw draw) {
    platform::Surface s(40, 30);
    const QImage before = s.image().copy();
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    {
        platform::SvgSink sink(out, 40, 30, "prueba");
        s.setVectorSink(&sink);
        draw(s);
        s.setVectorSink(nullptr);
        EXPECT_TRUE(sink.finish());
    }
    EXPECT_TRUE(s.image() == before) << "the image was drawn on";
    return out.data().toStdString();
}

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(VectorSink, JoinedLinesOfOneColourAreOnePathAtPixelCentres) {
    const std::string svg = svgOf([](platform::Surface& s) {
        s.setPenColour(0x0000ff); // red
        s.moveToF(1.25L, 2);
        s.lineToF(10.123456789L, 2);
        s.lineTo(10, 20);
        s.moveTo(30, 5); // a jump: the same path, a new piece
        s.lineTo(35, 5);
        s.setPenColour(0xff0000); // blue: a new path
        s.lineTo(35, 25);
    });
    EXPECT_EQ(count(svg, "<path"), 2u) << svg;
    EXPECT_NE(svg.find("stroke=\"#ff0000\" d=\"M1.75,2.5 L10.6234568,2.5 10.5,20.5 M30.5,5.5 "
                       "L35.5,5.5\""),
              std::string::npos)
        << svg;
    EXPECT_NE(svg.find("stroke=\"#0000ff\" d=\"M35.5,5.5 L35.5,25.5\""), std::string::npos) << svg;
    EXPECT_NE(svg.find("width=\"40pt\" height=\"30pt\" viewBox=\"0 0 40 30\""), std::string::npos);
    EXPECT_NE(svg.find("stroke-width=\"0.5\""), std::string::npos);
}

TEST(VectorSink, XorMarksShowTheirColourOnWhiteAndShapesKeepTheirBoxes) {
    const std::string svg = svgOf([](platform::Surface& s) {
        s.setClip(QRect(1, 1, 38, 28));
        s.clearWhite();
        s.setRasterMode(platform::RasterMode::Xor);
        s.setPenColour(0xffff00); // cyan XOR on white shows red
        s.moveTo(2, 2);
        s.lineTo(8, 8);
        s.setRasterMode(platform::RasterMode::Copy);
        s.setPenColour(0);
        s.rectangle(1, 1, 39, 29, true);
        s.ellipse(10, 10, 21, 17);
        s.circleF(20, 15, 23, 19); // radius 5
        s.plot(3, 4);
    });
    // The clip in force when the marks are drawn; the field's white, though, covers the page.
    EXPECT_NE(svg.find("<clipPath id=\"clip2\"><rect x=\"1\" y=\"1\" width=\"38\" "
                       "height=\"28\"/></clipPath>"),
              std::string::npos)
        << svg;
    EXPECT_NE(svg.find("clip-path=\"url(#clip2)\""), std::string::npos) << svg;
    EXPECT_NE(svg.find("<rect x=\"0\" y=\"0\" width=\"40\" height=\"30\" fill=\"#ffffff\""),
              std::string::npos)
        << svg;
    EXPECT_NE(svg.find("stroke=\"#ff0000\" d=\"M2.5,2.5 L8.5,8.5\""), std::string::npos) << svg;
    EXPECT_NE(svg.find("<rect x=\"1.5\" y=\"1.5\" width=\"37\" height=\"27\" fill=\"none\" "
                       "stroke=\"#000000\"/>"),
              std::string::npos)
        << svg;
    EXPECT_NE(svg.find("<ellipse cx=\"15.5\" cy=\"13.5\" rx=\"5\" ry=\"3\""), std::string::npos)
        << svg;
    EXPECT_NE(svg.find("<ellipse cx=\"20.5\" cy=\"15.5\" rx=\"5\" ry=\"5\""), std::string::npos)
        << svg;
    EXPECT_NE(svg.find("<rect x=\"3\" y=\"4\" width=\"1\" height=\"1\" fill=\"#000000\""),
              std::string::npos)
        << svg;
}

TEST(VectorSink, EachKindOfLineHasItsWeightAndTheAxesAPaperGrey) {
    const std::string svg = svgOf([](platform::Surface& s) {
        s.setPenColour(0xc8c8c8); // the screen's grey of the axes
        s.setStroke(platform::Stroke::Axis);
        s.moveTo(1, 1);
        s.lineTo(30, 1);
        s.setStroke(platform::Stroke::Curve);
        s.setPenColour(0);
        s.lineTo(30, 20);
        s.setStroke(platform::Stroke::Grid);
        s.setPenColour(0xe4e4e4);
        s.lineTo(1, 20);
        s.setStroke(platform::Stroke::Mark);
        s.setPenColour(0xc8c8c8);
        s.lineTo(1, 1);
    });
    EXPECT_NE(svg.find("stroke=\"#777777\" d=\"M1.5,1.5 L30.5,1.5\""), std::string::npos) << svg;
    EXPECT_NE(svg.find("stroke=\"#000000\" stroke-width=\"1\" d=\"M30.5,1.5 L30.5,20.5\""),
              std::string::npos)
        << svg;
    EXPECT_NE(svg.find("stroke=\"#b4b4b4\" stroke-width=\"0.25\" d=\"M30.5,20.5 L1.5,20.5\""),
              std::string::npos)
        << svg;
    // Any other line keeps its colour and the group's 0.5.
    EXPECT_NE(svg.find("stroke=\"#c8c8c8\" d=\"M1.5,20.5 L1.5,1.5\""), std::string::npos) << svg;
}

TEST(VectorSink, TextsAreTextElementsAtTheirAnchors) {
    const std::string svg = svgOf([](platform::Surface& s) {
        s.setPenColour(0x5a5a5a);
        s.text(20, 12.5L, QString::fromUtf8("−1.5"), platform::TextAlign::Centre);
        s.text(3, 25, QStringLiteral("<y>"), platform::TextAlign::Left);
        s.text(37, 25, QStringLiteral("x"), platform::TextAlign::Right);
    });
    EXPECT_NE(svg.find("<text x=\"20\" y=\"12.5\""), std::string::npos) << svg;
    EXPECT_NE(svg.find("text-anchor=\"middle\" fill=\"#5a5a5a\" stroke=\"none\">−1.5</text>"),
              std::string::npos)
        << svg;
    EXPECT_NE(svg.find("text-anchor=\"start\" fill=\"#5a5a5a\" stroke=\"none\">&lt;y&gt;</text>"),
              std::string::npos)
        << svg;
    EXPECT_NE(svg.find("text-anchor=\"end\""), std::string::npos) << svg;
}

namespace {
// The vertices of the first path of an SVG text.
std::vector<std::pair<double, double>> firstPathPoints(const std::string& svg) {
    std::vector<std::pair<double, double>> points;
    const std::size_t d = svg.find(" d=\"");
    if (d == std::string::npos) return points;
    const std::string path = svg.substr(d + 4, svg.find('"', d + 4) - d - 4);
    for (std::size_t at = 0; at < path.size();) {
        while (at < path.size() && !(std::isdigit(path[at]) || path[at] == '-'))
            ++at;
        if (at >= path.size()) break;
        std::size_t used = 0;
        const double x = std::stod(path.substr(at), &used);
        at += used + 1; // the comma
        const double y = std::stod(path.substr(at), &used);
        at += used;
        points.emplace_back(x, y);
    }
    return points;
}
} // namespace

// A segment whose ends lie far beyond the back end's range is cut on its own line: it keeps its
// direction, where clamping each coordinate would turn it toward a corner of the range.
TEST(VectorSink, AFarSegmentKeepsItsTrueDirection) {
    struct Case {
        long double ax, ay, bx, by;
    };
    const Case cases[] = {
        {20 - 1e12L, 15 - 2e12L, 20 + 1e12L, 15 + 2e12L}, // both ends far, through (20, 15)
        {20, 15, 20 + 3e15L, 15 - 1e15L},                 // from the page to far away
        {20 - 7e9L, 15 + 1e7L, 20, 15},                   // from far away onto the page
    };
    for (const Case& c : cases) {
        const std::string svg = svgOf([&](platform::Surface& s) {
            s.moveToF(c.ax, c.ay);
            s.lineToF(c.bx, c.by);
        });
        const auto points = firstPathPoints(svg);
        ASSERT_EQ(points.size(), 2u) << svg;
        const long double dx = c.bx - c.ax, dy = c.by - c.ay;
        for (const auto& [x, y] : points) {
            // On the line through the two ends (page coordinates are 0.5 on), within the range.
            const long double px = x - 0.5 - c.ax, py = y - 0.5 - c.ay;
            const long double off = (px * dy - py * dx) / std::hypot(dx, dy);
            EXPECT_LT(std::fabs(off), 1e-2L) << x << ", " << y << "\n" << svg;
            EXPECT_LE(std::fabs(x), 1e6 + 1);
            EXPECT_LE(std::fabs(y), 1e6 + 1);
        }
    }
    // A segment wholly beyond the range on one side leaves nothing in the picture.
    const std::string none = svgOf([](platform::Surface& s) {
        s.moveToF(2e6L, 5);
        s.lineToF(3e9L, 7e8L);
    });
    EXPECT_EQ(count(none, "<path"), 0u) << none;
}

// A circle of radius 10^9 pixels (an osculating circle where the curve is nearly straight)
// writes no such numbers into the SVG.
TEST(VectorSink, AHugeCircleIsNotWrittenIntoTheSvg) {
    const std::string svg = svgOf([](platform::Surface& s) {
        s.setPenColour(0);
        s.circleF(20, 15 + 1e9L, 20, 15);
        s.circleF(20, 15, 23, 19); // radius 5: written
    });
    EXPECT_EQ(count(svg, "<ellipse"), 1u) << svg;
    EXPECT_EQ(svg.find("e+09"), std::string::npos) << svg;
    EXPECT_EQ(svg.find("1000000000"), std::string::npos) << svg;
}
