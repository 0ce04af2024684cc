#include "app/settings.h"

#include "files/curvefile.h"
#include "state/state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {

// One format and place for every run; tests move it with QSettings::setPath.
QSettings store() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("trazola"),
                     QStringLiteral("trazola"));
}

QString folderKey(Folder which) {
    switch (which) {
    case Folder::Curves:
        return QStringLiteral("carpetas/curvas");
    case Folder::Pictures:
        return QStringLiteral("carpetas/imagenes");
    case Folder::Data:
        return QStringLiteral("carpetas/datos");
    }
    return {};
}

const QString kRecentKey = QStringLiteral("curvas/recientes");

} // namespace

QString rememberedFolder(Folder which) {
    const QString folder = store().value(folderKey(which)).toString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return {};
    return folder;
}

void rememberFolder(Folder which, const QString& path) {
    store().setValue(folderKey(which), QFileInfo(path).absolutePath());
}

QStringList recentCurves() {
    QStringList list = store().value(kRecentKey).toStringList();
    list.removeAll(QString());
    if (list.size() > kRecentCurveCount) list.resize(kRecentCurveCount);
    return list;
}

void addRecentCurve(const std::string& name) {
    const QString description =
        QFileInfo(QFile::decodeName(QByteArray::fromStdString(curveFileNames(name).description)))
            .absoluteFilePath();
    QStringList list = recentCurves();
    list.removeAll(description);
    list.prepend(description);
    if (list.size() > kRecentCurveCount) list.resize(kRecentCurveCount);
    store().setValue(kRecentKey, list);
}

void removeRecentCurve(const QString& path) {
    QStringList list = recentCurves();
    list.removeAll(path);
    store().setValue(kRecentKey, list);
}

namespace {
const QString kNumbersKey = QStringLiteral("vista/numeros");
const QString kGridKey = QStringLiteral("vista/cuadricula");
const QString kNoGlassesKey = QStringLiteral("vista/singafas");
const QString kKeepKey = QStringLiteral("vista/conservar");
} // namespace

ViewOptions savedViewOptions() {
    QSettings s = store();
    ViewOptions o;
    o.axisNumbers = s.value(kNumbersKey, false).toBool();
    o.grid = s.value(kGridKey, false).toBool();
    o.noGlasses = s.value(kNoGlassesKey, false).toBool();
    o.keepConstruction = s.value(kKeepKey, false).toBool();
    return o;
}

void saveViewOptions(const ViewOptions& o) {
    QSettings s = store();
    s.setValue(kNumbersKey, o.axisNumbers);
    s.setValue(kGridKey, o.grid);
    s.setValue(kNoGlassesKey, o.noGlasses);
    s.setValue(kKeepKey, o.keepConstruction);
}
