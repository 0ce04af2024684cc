#include "platform/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <clocale>

namespace platform {

namespace {
QString& loadedFrom() {
    static QString folder;
    return folder;
}
} // namespace

bool installSpanishTranslation() {
    if (!loadedFrom().isEmpty()) return true;
    if (!QCoreApplication::instance()) return false;
    // The program speaks Spanish whatever the environment's language: numbers, dates and the
    // MIME database's names of file types follow the default locale.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    // Lives as long as the application; Qt keeps a pointer to it.
    static QTranslator translator;
    const QStringList folders = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                 QStringLiteral("/usr/share/qt6/translations")};
    for (const QString& folder : folders) {
        if (translator.load(QStringLiteral("qtbase_es"), folder)) {
            QCoreApplication::installTranslator(&translator);
            loadedFrom() = folder;
            return true;
        }
    }
    return false;
}

void writeNumbersWithAPoint() {
    std::setlocale(LC_NUMERIC, "C");
}

QString spanishTranslationFolder() {
    return loadedFrom();
}

} // namespace platform
