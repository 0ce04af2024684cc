// The drawing area's context menu driven as a user does: opened at a point, one entry chosen.
#pragma once

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QString>
#include <QWidget>

// The text of an entry as the user reads it: without the mnemonic's "&" ("&&" is one "&").
inline QString entryText(const QAction* a) {
    QString out;
    const QString t = a->text();
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == QLatin1Char('&') && i + 1 < t.size()) ++i;
        out += t[i];
    }
    return out;
}

// Opens the context menu of `area` at `at`, closes it again and triggers its entry `text` when
// that is there and enabled; whether it was. The menu is deleted at the next turn of the loop.
inline bool choosePictureMenuEntry(QWidget* area, QPoint at, const QString& text) {
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, area->mapToGlobal(at));
    QApplication::sendEvent(area, &e);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return false;
    QAction* found = nullptr;
    for (QAction* a : menu->actions())
        if (entryText(a) == text) found = a;
    menu->close();
    const bool enabled = found && found->isEnabled();
    if (enabled) found->trigger();
    return enabled;
}
