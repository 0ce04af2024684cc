// TRAZOLA: a program for studying the differential geometry of plane and space curves.
#include "app/commandline.h"
#include "app/export.h"
#include "app/startup.h"
#include "platform/translations.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <iostream>

int main(int argc, char** argv) {
    const CommandLine line = readCommandLine(argc, argv, std::cout, std::cerr);
    if (line.action == CommandLine::Action::Exit) return line.exitCode;
    if (line.action == CommandLine::Action::Export) {
        // No window and no display: the offscreen platform, at scale 1, so that the picture
        // has the pixels of the drawing area at scale 1.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        unsetenv("QT_SCALE_FACTOR");
        unsetenv("QT_SCREEN_SCALE_FACTORS");
    }
    QApplication app(argc, argv);
    // The name of the installed .desktop file, so the desktop shows its icon and name.
    QGuiApplication::setDesktopFileName(QStringLiteral("trazola"));
    if (!platform::installSpanishTranslation())
        std::fputs("trazola: no se encuentra la traducción de Qt al español (paquete de Debian "
                   "qt6-translations-l10n); los diálogos estándar saldrán en inglés.\n",
                   stderr);
    if (line.action == CommandLine::Action::Export)
        return exportCurve(line.curve, line.output, std::cerr);
    return runProgram(line.curve);
}
