/*
 * Encodes a surface's image as PNG or copies it to the clipboard, and gives a control a context
 * menu whose maker is stored in a named child object, looked up at each request and destroyed with
 * the control.
 */
#include "platform/picture.h"

#include "platform/dialog.h"
#include "platform/surface.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

namespace platform {

namespace {

// The maker of a control's context menu, kept by the control itself.
class MenuMaker : public QObject {
  public:
    MenuMaker(QObject* parent, std::function<QMenu*(QWidget*)> make)
        : QObject(parent), make(std::move(make)) {
        // menuMaker() finds the object by this name; without Q_OBJECT the class matches there as a
        // plain QObject.
        setObjectName(QStringLiteral("trazolaMenuMaker"));
    }
    std::function<QMenu*(QWidget*)> make;
};

MenuMaker* menuMaker(SurfaceControl& c) {
    return c.findChild<MenuMaker*>(QStringLiteral("trazolaMenuMaker"), Qt::FindDirectChildrenOnly);
}

} // namespace

QByteArray encodePng(const Surface& s) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed save can leave partial output, so it is dropped and empty means failure.
    if (!s.image().save(&buffer, "png")) bytes.clear();
    return bytes;
}

void copyPicture(const Surface& s) {
    if (QClipboard* c = QGuiApplication::clipboard()) c->setImage(s.image());
}

QMenu* pictureMenu(SurfaceControl& c, QWidget* parent) {
    MenuMaker* maker = menuMaker(c);
    return maker && maker->make ? maker->make(parent) : nullptr;
}

void offerPicture(SurfaceControl& c, std::function<QMenu*(QWidget*)> make) {
    if (menuMaker(c)) return;
    new MenuMaker(&c, std::move(make));
    c.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&c, &QWidget::customContextMenuRequested, &c, [&c](const QPoint& at) {
        QMenu* menu = pictureMenu(c, &c);
        if (!menu) return;
        // popup() returns at once, so the menu has to outlive this call and delete itself on
        // closing.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(c.mapToGlobal(at));
    });
}

} // namespace platform
