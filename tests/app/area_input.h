// Real input for the drawing area in the tests: a wheel turn and a drag with the left button.
#pragma once

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

// A wheel event at `at`, `delta` eighths of a degree (a notch is 120), with `mods` held.
inline void sendAreaWheel(QWidget* area, QPointF at, int delta,
                          Qt::KeyboardModifiers mods = Qt::ControlModifier) {
    QWheelEvent e(at, area->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(area, &e);
}

// A press at `from`, a move half way and one to `to`, and the release there.
inline void dragArea(QWidget* area, QPoint from, QPoint to) {
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(area, (from + to) / 2);
    QTest::mouseMove(area, to);
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, to);
}
