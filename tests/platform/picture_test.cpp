/*
 * Checks that a drawn surface leaves the program unchanged, as PNG bytes and through the
 * clipboard, and that a drawing control builds its context menu on request. The two export tests
 * run at each device pixel ratio: they draw one sample picture, export it, then compare the result
 * with the surface and the surface with a copy taken beforehand. The menu test needs no drawing
 * and depends on the order of its calls.
 */
#include "common/fixture.h"
#include "platform/dialog.h"
#include "platform/picture.h"
#include "platform/surface.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QShortcut>
#include <QTemporaryDir>
#include <memory>

using platform::RasterMode;
using platform::Surface;

namespace {

// A picture with copy-mode and XOR lines and a circle, so every kind of pixel is in it.
void drawSomething(Surface& s) {
    s.setPenColour(0);
    s.rectangle(1, 1, s.width() - 1, s.height() - 1, true);
    s.moveTo(3, 40);
    s.lineTo(s.width() - 5, 7);
    s.setRasterMode(RasterMode::Xor);
    // Red and blue full, green 0: magenta. In XOR mode it turns white pixels green and black ones
    // magenta.
    s.setPenColour(255 + 255 * 65536);
    s.moveTo(2, 2);
    s.lineTo(50, 60);
    s.ellipse(10, 10, 45, 45);
    s.setRasterMode(RasterMode::Copy);
}

// The pixels of two images compared as RGB32, whatever their device pixel ratios.
::testing::AssertionResult samePixels(const QImage& a, const QImage& b) {
    // One common format, since a decoded PNG or clipboard image may be stored differently from the
    // surface.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    // Sizes must agree before the loops, which use the bounds of x to read y as well. A null image
    // fails here too.
    if (x.size() != y.size())
        return ::testing::AssertionFailure() << "sizes " << x.width() << "x" << x.height()
                                             << " and " << y.width() << "x" << y.height();
    for (int r = 0; r < x.height(); ++r)
        for (int c = 0; c < x.width(); ++c)
            if (x.pixel(c, r) != y.pixel(c, r))
                return ::testing::AssertionFailure() << "pixel " << c << "," << r << " differs";
    return ::testing::AssertionSuccess();
}

class PictureAtRatio : public ::testing::TestWithParam<double> {};

} // namespace

TEST_P(PictureAtRatio, PngBytesEqualTheSurfacePixelForPixel) {
    Surface s(80, 70, GetParam());
    drawSomething(s);
    // A deep copy, so that a change to the surface during the export would show up against it.
    const QImage before = s.image().copy();
    const QByteArray png = platform::encodePng(s);
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    QImage saved;
    ASSERT_TRUE(saved.loadFromData(png, "png"));
    EXPECT_EQ(saved.width(), s.image().width()); // device pixels, not logical ones
    EXPECT_TRUE(samePixels(saved, s.image()));
    EXPECT_TRUE(samePixels(s.image(), before)); // nothing drawn or erased
}

TEST_P(PictureAtRatio, CopyPutsTheSurfaceOnTheClipboard) {
    Surface s(80, 70, GetParam());
    drawSomething(s);
    const QImage before = s.image().copy();
    // Emptied first, so that a picture left by an earlier run cannot pass for this one.
    QGuiApplication::clipboard()->clear();
    platform::copyPicture(s);
    EXPECT_TRUE(samePixels(QGuiApplication::clipboard()->image(), s.image()));
    EXPECT_TRUE(samePixels(s.image(), before));
}

INSTANTIATE_TEST_SUITE_P(Ratios, PictureAtRatio, ::testing::Values(1.0, 2.0));

TEST(Picture, TheContextMenuIsMadeByTheMakerGivenFirst) {
    QWidget owner;
    // The owner deletes the control, hence the plain pointer.
    auto* control = new platform::SurfaceControl(&owner);
    control->resize(60, 50);
    // No maker has been offered yet, so there is no menu.
    EXPECT_EQ(platform::pictureMenu(*control, nullptr), nullptr);
    int made = 0;
    platform::offerPicture(*control, [&made](QWidget* parent) {
        ++made;
        auto* menu = new QMenu(parent);
        menu->addAction(QStringLiteral("primera"));
        return menu;
    });
    // Had this second maker won, the menu below would have no action.
    platform::offerPicture(*control, [](QWidget* parent) { return new QMenu(parent); }); // once
    EXPECT_EQ(control->contextMenuPolicy(), Qt::CustomContextMenu);
    for (int i = 1; i <= 2; ++i) {
        // The menu is asked for with a null parent, so the test has to delete it itself.
        std::unique_ptr<QMenu> menu(platform::pictureMenu(*control, nullptr));
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 1);
        EXPECT_EQ(menu->actions()[0]->text(), "primera");
        EXPECT_EQ(made, i); // a new menu each time
    }
}
