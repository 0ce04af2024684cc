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
