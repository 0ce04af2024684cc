// Real input for the parameter scrollbar in the tests: where its parts lie, and wheel events.
#pragma once

#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>

// Where a part of the scrollbar (an arrow, a page area, the thumb) lies now.
inline QRect scrollBarPart(QScrollBar* bar, QStyle::SubControl sc) {
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.orientation = Qt::Vertical;
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.pageStep = bar->pageStep();
    opt.singleStep = bar->singleStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, sc, bar);
}

// A wheel event over the scrollbar, `delta` eighths of a degree (a notch is 120).
inline void sendWheel(QScrollBar* bar, int delta) {
    const QPointF at(bar->width() / 2.0, bar->height() / 2.0);
    QWheelEvent e(at, bar->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(bar, &e);
}
