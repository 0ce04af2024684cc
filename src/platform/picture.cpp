/*
 * Lets the user copy a control's picture to the clipboard or save it as PNG, from a context menu
 * or the copy key. offerPicture connects both to the control, and pictureMenu builds a new menu
 * for each request. Extra entries and a replacement save action are kept in a child object of the
 * control, made when the first one is registered.
 */
#include "platform/picture.h"

#include "platform/dialog.h"
#include "platform/messages.h"
#include "platform/surface.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMenu>
#include <QShortcut>
#include <QStandardPaths>
#include <vector>

namespace platform {

namespace {

// The entries others add to a control's context menu, and the action that may stand in for
// the chooser of "Guardar imagen…", kept by the control itself.
class MenuEntries : public QObject {
  public:
    // Without Q_OBJECT this class shares QObject's meta-object, so findChild cannot tell it by
    // type and the object name must identify it.
    explicit MenuEntries(QObject* parent) : QObject(parent) {
        setObjectName(QStringLiteral("trazolaMenuEntries"));
    }
    std::vector<std::function<void(QMenu&)>> adders;
    std::function<void()> save;
};

MenuEntries* menuEntries(SurfaceControl& c) {
    return c.findChild<MenuEntries*>(QStringLiteral("trazolaMenuEntries"),
                                     Qt::FindDirectChildrenOnly);
}

MenuEntries& ensureMenuEntries(SurfaceControl& c) {
    MenuEntries* list = menuEntries(c);
    // The control is the parent, so it deletes the new object along with itself.
    return list ? *list : *new MenuEntries(&c);
}

} // namespace

void addPictureMenuEntries(SurfaceControl& c, std::function<void(QMenu&)> entries) {
    ensureMenuEntries(c).adders.push_back(std::move(entries));
}

void addMenuSection(SurfaceControl& c, MenuSection section) {
    addPictureMenuEntries(c, [section = std::move(section)](QMenu& menu) {
        menu.addSeparator();
        section(menu);
    });
}

void setPictureSaver(SurfaceControl& c, std::function<void()> save) {
    ensureMenuEntries(c).save = std::move(save);
}

// The format is fixed, so a path ending in .jpg still receives PNG data. Returns false when the
// write fails.
bool savePicture(const Surface& s, const QString& path) {
    QImageWriter writer(path, "png");
    return writer.write(s.image());
}

void copyPicture(const Surface& s) {
    if (QClipboard* c = QGuiApplication::clipboard()) c->setImage(s.image());
}

void savePictureWithChooser(SurfaceControl& c) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
    QString path = QFileDialog::getSaveFileName(
        c.window(), QStringLiteral("Guardar imagen"), QDir(folder).filePath("trazola.png"),
        QStringLiteral("Imágenes PNG (*.png)"), nullptr, QFileDialog::DontUseNativeDialog);
    if (path.isEmpty()) return;
    // A bare "dibujo" becomes "dibujo.png", while a name with any suffix is kept as typed.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".png");
    if (!savePicture(c.surface(), path))
        showMessageBox(c.window(),
                       QStringLiteral("No se ha podido guardar la imagen en %1.")
                           .arg(QDir::toNativeSeparators(path)),
                       QStringLiteral("Guardar imagen"), MessageIcon::Stop);
}

// The actions hold `c` by reference, so the menu must not outlive the control. The adders run now,
// while the save action is looked up when its entry is chosen.
QMenu* pictureMenu(SurfaceControl& c, QWidget* parent) {
    auto* menu = new QMenu(parent);
    QAction* copy =
        menu->addAction(QStringLiteral("Copiar imagen"), [&c] { copyPicture(c.surface()); });
    copy->setShortcut(QKeySequence::Copy);
    menu->addAction(QStringLiteral("Guardar imagen…"), [&c] {
        MenuEntries* list = menuEntries(c);
        if (list && list->save)
            list->save();
        else
            savePictureWithChooser(c);
    });
    if (MenuEntries* list = menuEntries(c))
        for (const auto& add : list->adders)
            add(*menu);
    return menu;
}

void offerPicture(SurfaceControl& c) {
    // The property marks a control already set up. A second shortcut with the same key in one
    // window would be ambiguous to Qt, and neither would emit activated.
    if (c.property("trazolaPicture").toBool()) return;
    c.setProperty("trazolaPicture", true);
    c.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&c, &QWidget::customContextMenuRequested, &c, [&c](const QPoint& at) {
        QMenu* menu = pictureMenu(c, &c);
        // popup() returns while the menu is still open, so the menu has to delete itself on
        // closing.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(c.mapToGlobal(at));
    });
    // The window is read here, so the control must already be in its final window. The shortcut
    // belongs to that window, but its connection ends with the control.
    auto* shortcut = new QShortcut(QKeySequence::Copy, c.window());
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, &c, [&c] { copyPicture(c.surface()); });
}

} // namespace platform
