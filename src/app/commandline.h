// The program's command line, read before any window exists so that the answers and the
// refusals work without a display.
#pragma once

#include <ostream>
#include <string>

// What the command line asks for.
struct CommandLine {
    enum class Action {
        Exit,   // answered or refused: exit with `exitCode` at once
        Window, // open the main window, with the pair `curve` loaded when it is not empty
        Export  // load the pair `curve` and write `output` without showing a window
    };
    Action action = Action::Window;
    int exitCode = 0;
    std::string curve;
    std::string output;
};

// The file formats "--exportar" writes, decided by the output's extension (case ignored).
enum class ExportFormat { Unknown, Png, Svg, Pdf, Csv };
ExportFormat exportFormatOf(const std::string& path);

// Reads the arguments after the program's name.
//  - "--version" or "--help": one line to `out`, exit 0.
//  - "FILE": the window opens with that pair loaded, as "Cargar" would load it.
//  - "--exportar CURVA SALIDA": the pair's picture (.png, .svg, .pdf) or samples (.csv).
//  - Qt's own options ("-platform offscreen", "-style fusion", ...) are left to Qt; "--"
//    ends the options, so a file name may start with '-'.
// Anything else (an unknown option, a second file, a missing or unknown output) is refused
// with one Spanish line on `err` and exit code 2.
CommandLine readCommandLine(int argc, const char* const* argv, std::ostream& out,
                            std::ostream& err);
