#include "app/windowfocus.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

class ClosingWindowWatch : public QObject {
  public:
    explicit ClosingWindowWatch(QWidget& main) : QObject(&main), main_(&main) {
        qApp->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Hide || !watched->isWidgetType() || !main_) return false;
        if (!closingGivesActivationBack(*static_cast<QWidget*>(watched), *main_)) return false;
        // After the hide has been handled, and whatever the window system did meanwhile.
        QTimer::singleShot(0, main_, [main = main_] {
            if (!main || !main->isVisible() || QApplication::activeModalWidget()) return;
            const QWidget* active = QApplication::activeWindow();
            if (active && active->isVisible()) return;
            main->activateWindow();
        });
        return false;
    }

  private:
    QPointer<QWidget> main_;
};

} // namespace

bool closingGivesActivationBack(const QWidget& closed, const QWidget& main) {
    if (!closed.isWindow() || &closed == &main) return false;
    // Menus and tooltips never take the focus from the window they belong to.
    const Qt::WindowType type = closed.windowType();
    return type != Qt::Popup && type != Qt::ToolTip;
}

void reactivateAfterClosingWindows(QWidget& main) {
    new ClosingWindowWatch(main);
}
