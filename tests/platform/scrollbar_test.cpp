#include "common/fixture.h"
#include "platform/dialog.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>

namespace {

// Grey level of a pixel.
int greyAt(const QImage& img, QPoint p) {
    return qGray(img.pixel(p));
}

// The scrollbar of the main dialog's template, the dialog shown and active.
class ScrollBarLook : public TrazolaTest {
  protected:
    void SetUp() override {
        TrazolaTest::SetUp();
        dialog = std::make_unique<platform::Dialog>(platform::dialogTemplate("Principal"), nullptr);
        for (const platform::ControlTemplate& c : dialog->dialogTemplateData().controls)
            if (c.kind == platform::ControlKind::ScrollBar) {
                bar = dynamic_cast<QScrollBar*>(dialog->control(c.id));
                place = QRect(dialog->unitsToPixelsX(c.x), dialog->unitsToPixelsY(c.y),
                              dialog->unitsToPixelsX(c.w), dialog->unitsToPixelsY(c.h));
                break;
            }
        ASSERT_NE(bar, nullptr);
        bar->setRange(0, 255);
        bar->setValue(128);
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }
    // The rectangle of a part of the scrollbar, in its own coordinates.
    QRect part(QStyle::SubControl sc) const {
        QStyleOptionSlider opt;
        opt.initFrom(bar);
        opt.orientation = Qt::Vertical;
        opt.minimum = bar->minimum();
        opt.maximum = bar->maximum();
        opt.sliderPosition = opt.sliderValue = bar->value();
        opt.pageStep = bar->pageStep();
        opt.singleStep = bar->singleStep();
        opt.subControls = QStyle::SC_All;
        return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, sc, bar);
    }
    std::unique_ptr<platform::Dialog> dialog;
    QScrollBar* bar = nullptr;
    QRect place;
};

} // namespace

TEST_F(ScrollBarLook, ThumbStandsOutFromTheTrackAndSizeAndPlaceAreTheTemplates) {
    EXPECT_EQ(bar->geometry(), place);
    const QImage img = bar->grab().toImage();
    const QRect thumb = part(QStyle::SC_ScrollBarSlider);
    const QRect track = part(QStyle::SC_ScrollBarGroove);
    ASSERT_FALSE(thumb.isEmpty());
    const int thumbGrey = greyAt(img, thumb.center());
    const int trackGrey = greyAt(img, QPoint(track.center().x(), track.top() + 3));
    EXPECT_GE(trackGrey - thumbGrey, 60) << "thumb " << thumbGrey << ", track " << trackGrey;
}

TEST_F(ScrollBarLook, KeyboardFocusIsMarked) {
    dialog->focusControl(+ControlId::Main::kFrenetFrame); // anything but the scrollbar
    const QImage without = bar->grab().toImage();
    bar->setFocus();
    ASSERT_TRUE(bar->hasFocus());
    const QImage with = bar->grab().toImage();
    // The mark runs down both sides of the bar.
    for (const QPoint edge : {QPoint(0, bar->height() / 2), QPoint(bar->width() - 1, 40)})
        EXPECT_NE(with.pixel(edge), without.pixel(edge)) << edge.x() << "," << edge.y();
}

namespace {

// The logical rows of the visible thumb: the rows of device pixels whose middle pixel has one
// of the thumb's colours (its fill or its border), taken to the logical rows they lie in, in
// the bar's own coordinates; -1 when none shows.
std::pair<int, int> thumbRows(const QImage& img) {
    const int x = img.width() / 2;
    const qreal k = img.devicePixelRatio();
    int top = -1, bottom = -1;
    for (int y = 0; y < img.height(); ++y) {
        const unsigned c = img.pixel(x, y) & 0xffffffu;
        if (c == 0x8c8c8c || c == 0x6e6e6e) {
            if (top < 0) top = static_cast<int>(y / k);
            bottom = static_cast<int>(y / k);
        }
    }
    return {top, bottom};
}

} // namespace

// At both ends of the bar a press on the thumb's highest and its lowest visible pixel takes
// the thumb, and a move drags it; the arrows at both ends show and step by one. The test runs
// at a scale of 1 and again at 2 (as ScrollBarAtScale2), where the windowing system rounds a
// press on the lowest device pixel down to the row below the thumb.
TEST_F(ScrollBarLook, TheWholeThumbDragsAndBothArrowsStepAtBothEnds) {
    const qreal k = bar->devicePixelRatioF();
    for (int end : {bar->minimum(), bar->maximum()}) {
        for (bool lowest : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "thumb at " << end << (lowest ? ", lowest" : ", highest")
                         << " pixel, scale " << k);
            bar->setValue(end);
            const auto [top, bottom] = thumbRows(bar->grab().toImage());
            ASSERT_GE(top, 0);
            // Thumb at the top end: dragged down; at the bottom end: dragged up.
            const int dy = end == bar->minimum() ? 40 : -40;
            // The lowest device pixel arrives as the row below the thumb on a scaled screen.
            const QPoint at(bar->width() / 2, lowest ? (k > 1 ? bottom + 1 : bottom) : top);
            QTest::mousePress(bar, Qt::LeftButton, {}, at);
            EXPECT_TRUE(bar->isSliderDown());
            QTest::mouseMove(bar, at + QPoint(0, dy));
            EXPECT_NE(bar->value(), end);
            QTest::mouseRelease(bar, Qt::LeftButton, {}, at + QPoint(0, dy));
            EXPECT_FALSE(bar->isSliderDown());
        }
        // The arrows: visible (dark glyph pixels in the end rows of the bar) and one step each.
        bar->setValue(end);
        const QImage img = bar->grab().toImage();
        const QRect up = part(QStyle::SC_ScrollBarSubLine),
                    down = part(QStyle::SC_ScrollBarAddLine);
        ASSERT_FALSE(up.isEmpty());
        ASSERT_FALSE(down.isEmpty());
        EXPECT_LE(up.bottom(), 20);
        EXPECT_GE(down.top(), bar->height() - 21);
        const auto [top, bottom] = thumbRows(img);
        EXPECT_GT(top, up.bottom()) << "the thumb covers the up arrow";
        EXPECT_LT(bottom, down.top()) << "the thumb covers the down arrow";
        for (const QRect& r : {up, down}) {
            int dark = 0;
            for (int y = static_cast<int>(r.top() * k); y < (r.bottom() + 1) * k; ++y)
                for (int x = static_cast<int>(r.left() * k); x < (r.right() + 1) * k; ++x)
                    dark += qGray(img.pixel(x, y)) < 80;
            EXPECT_GT(dark, 3) << "no arrow glyph at " << r.y();
        }
        const int start = end == bar->minimum() ? 1 : bar->maximum() - 1;
        bar->setValue(start);
        QTest::mouseClick(bar, Qt::LeftButton, {}, up.center());
        EXPECT_EQ(bar->value(), start - 1);
        QTest::mouseClick(bar, Qt::LeftButton, {}, down.center());
        EXPECT_EQ(bar->value(), start);
    }
}
