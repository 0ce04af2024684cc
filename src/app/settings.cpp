#include "app/settings.h"

#include "files/curvefile.h"
#include "files/fileio.h"
#include "files/reasons.h"
#include "state/state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <cstdio>
#include <memory>
#include <sys/stat.h>

namespace {

enum class Access { Read, Write };

const QString kName = QStringLiteral("trazola");

// The files QSettings reads for the program (the user's, the user's for every program of the
// same name, and the same two of the system), found from the place of a name that has none,
// so that finding them reads nothing of ours.
QStringList settingsFiles() {
    QStringList files;
    for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
        const QString probe =
            QSettings(QSettings::IniFormat, scope, QStringLiteral("trazola-sin-ajustes"),
                      QStringLiteral("ninguno"))
                .fileName();
        const QString base = QFileInfo(QFileInfo(probe).absolutePath()).absolutePath();
        files << base + QLatin1Char('/') + kName + QLatin1Char('/') + kName + ".ini"
              << base + QLatin1Char('/') + kName + ".ini";
    }
    return files;
}

// The fault of `file` as a settings file, or 0: anything there must be a regular file.
int settingsFileFault(const QString& file, bool followLinks = true) {
    const QByteArray name = QFile::encodeName(file);
    struct stat st;
    if ((followLinks ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st)) != 0)
        return 0;
    return readableFileFault(name.toStdString());
}

// How long a write waits for another run of the program to let go of the settings.
constexpr int kLockWaitMs = 500;

// Why the settings cannot be used now, or an empty text. A pipe or a device would block the
// reading for good, and a folder in place of the lock would make the write wait for ever.
QString settingsFault(Access access) {
    const QStringList files = settingsFiles();
    for (const QString& file : files)
        if (const int e = settingsFileFault(file))
            return QString::fromStdString(fileFailure(QFile::encodeName(file).toStdString(), e));
    if (access == Access::Read) return {};
    const QString lock = files.first() + QStringLiteral(".lock");
    if (const int e = settingsFileFault(lock, false))
        return QString::fromStdString(fileFailure(QFile::encodeName(lock).toStdString(), e));
    if (!QFileInfo(lock).absoluteDir().exists()) return {}; // nothing saved yet: no one to wait for
    QLockFile probe(lock);
    if (!probe.tryLock(kLockWaitMs))
        return QString::fromStdString(printableName(QFile::encodeName(lock).toStdString())) +
               QStringLiteral(": otro programa no suelta los ajustes");
    probe.unlock();
    return {};
}

// Tells the fault on standard error once, until the settings can be used again.
void tellFault(const QString& fault) {
    static QString told;
    if (fault == told) return;
    told = fault;
    if (fault.isEmpty()) return;
    std::fprintf(stderr,
                 "trazola: no se usan los ajustes guardados (%s); el programa sigue sin ellos.\n",
                 fault.toUtf8().constData());
    std::fflush(stderr);
}

// The settings, in one format and place for every run (tests move it with QSettings::setPath),
// or null when they cannot be used now.
std::unique_ptr<QSettings> store(Access access = Access::Read) {
    const QString fault = settingsFault(access);
    tellFault(fault);
    if (!fault.isEmpty()) return nullptr;
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, kName, kName);
}

// The keys are what is on disk: changing one makes the program forget the folder saved under it.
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
    const auto s = store();
    const QString folder = s ? s->value(folderKey(which)).toString() : QString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return {};
    return folder;
}

void rememberFolder(Folder which, const QString& path) {
    if (const auto s = store(Access::Write))
        s->setValue(folderKey(which), QFileInfo(path).absolutePath());
}

QStringList recentCurves() {
    const auto s = store();
    QStringList list = s ? s->value(kRecentKey).toStringList() : QStringList();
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
    if (const auto s = store(Access::Write)) s->setValue(kRecentKey, list);
}

void removeRecentCurve(const QString& path) {
    QStringList list = recentCurves();
    list.removeAll(path);
    if (const auto s = store(Access::Write)) s->setValue(kRecentKey, list);
}

namespace {
const QString kNumbersKey = QStringLiteral("vista/numeros");
const QString kGridKey = QStringLiteral("vista/cuadricula");
const QString kNoGlassesKey = QStringLiteral("vista/singafas");
const QString kKeepKey = QStringLiteral("vista/conservar");
} // namespace

ViewOptions savedViewOptions() {
    ViewOptions o;
    const auto settings = store();
    if (!settings) return o;
    QSettings& s = *settings;
    o.axisNumbers = s.value(kNumbersKey, false).toBool();
    o.grid = s.value(kGridKey, false).toBool();
    o.noGlasses = s.value(kNoGlassesKey, false).toBool();
    o.keepConstruction = s.value(kKeepKey, false).toBool();
    return o;
}

void saveViewOptions(const ViewOptions& o) {
    const auto settings = store(Access::Write);
    if (!settings) return;
    QSettings& s = *settings;
    s.setValue(kNumbersKey, o.axisNumbers);
    s.setValue(kGridKey, o.grid);
    s.setValue(kNoGlassesKey, o.noGlasses);
    s.setValue(kKeepKey, o.keepConstruction);
}
