// TRAZOLA: a program for studying the differential geometry of plane and space curves.
#include "app/commandline.h"
#include "app/startup.h"
#include "platform/translations.h"

#include <QApplication>
#include <cstdio>
#include <iostream>

int main(int argc, char** argv) {
    if (const int code = answerCommandLine(argc, argv, std::cout); code >= 0) return code;
    QApplication app(argc, argv);
    // The name of the installed .desktop file, so the desktop shows its icon and name.
    QGuiApplication::setDesktopFileName(QStringLiteral("trazola"));
    if (!platform::installSpanishTranslation())
        std::fputs("trazola: no se encuentra la traducción de Qt al español (paquete de Debian "
                   "qt6-translations-l10n); los diálogos estándar saldrán en inglés.\n",
                   stderr);
    return runProgram();
}
