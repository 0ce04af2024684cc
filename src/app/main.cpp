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
    // The export needs no display and draws at scale 1, whatever the environment says: the
    // offscreen platform, none of the variables that scale the screen or its fonts, and none
    // of Qt's own options of the command line (-platform xcb without a display would end the
    // program), which are read and then left out.
    int qtArgc = argc;
    if (line.action == CommandLine::Action::Export) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        for (const char* scaling :
             {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
              "QT_ENABLE_HIGHDPI_SCALING", "QT_SCALE_FACTOR_ROUNDING_POLICY", "QT_FONT_DPI",
              "QT_USE_PHYSICAL_DPI", "QT_QPA_PLATFORMTHEME"})
            unsetenv(scaling);
        qtArgc = 1;
    }
    QApplication app(qtArgc, argv);
    platform::writeNumbersWithAPoint();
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
