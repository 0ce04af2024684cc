/*
 * Turns the argument list into one CommandLine value in a single left-to-right pass. Each argument
 * is answered, skipped as one of Qt's, handed to the export reader or taken as the curve's name,
 * and the first answer or refusal ends the pass. A flag shared by the loop and the export reader
 * keeps a second curve out, whichever of the two forms came first. Nothing is opened here: names
 * are judged by their text alone.
 */
#include "app/commandline.h"

#include "files/reasons.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string_view>

#ifndef TRAZOLA_VERSION
// Has to be a string literal, because the "--version" answer joins it to its neighbours at compile
// time.
#define TRAZOLA_VERSION "0"
#endif

namespace {

// Qt's own options that take a value in the next argument, and those that take none. Qt
// accepts them with one dash or two, and the value also after '='.
constexpr std::array<std::string_view, 14> kQtOptionsWithValue = {"platform",
                                                                  "platformpluginpath",
                                                                  "platformtheme",
                                                                  "plugin",
                                                                  "display",
                                                                  "geometry",
                                                                  "qwindowgeometry",
                                                                  "qwindowicon",
                                                                  "qwindowtitle",
                                                                  "style",
                                                                  "stylesheet",
                                                                  "session",
                                                                  "name",
                                                                  "title"};
// A name in the wrong list shifts the reading by one argument: a flag listed as taking a value
// would swallow the curve's name after it.
constexpr std::array<std::string_view, 5> kQtFlags = {"reverse", "nograb", "dograb", "sync",
                                                      "widgetcount"};

// The option's name without its dashes and without "=value".
std::string_view qtOptionName(std::string_view arg) {
    // The caller passes only arguments of two or more characters that start with '-', so the
    // prefix is always there to remove.
    arg.remove_prefix(arg.starts_with("--") ? 2 : 1);
    // Without '=' find gives npos and substr keeps the whole name; "--style=fusion" gives "style".
    return arg.substr(0, arg.find('='));
}

bool contains(auto const& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A name or an option as a refusal shows it: one line, its bad bytes and control characters
// escaped.
std::string shown(std::string_view text) {
    return "«" + printableName(text) + "»";
}

CommandLine refuse(std::ostream& err, const std::string& why) {
    err << "trazola: " << why << "; «trazola --help» explica el uso.\n";
    // A fresh value, so names read before the refusal do not reach the caller.
    return {CommandLine::Action::Exit, 2, {}, {}};
}

// "--exportar CURVA SALIDA" at argv[i]: the two names into `result` (and `i` past them), or
// the refusal.
std::optional<CommandLine> readExport(int argc, const char* const* argv, int& i, bool& haveCurve,
                                      CommandLine& result, std::ostream& err) {
    if (result.action == CommandLine::Action::Export) return refuse(err, "«--exportar» dos veces");
    // Both names must exist: with i = 1, argc has to be at least 4.
    if (i + 2 >= argc) return refuse(err, "«--exportar» necesita CURVA.tzl y SALIDA");
    result.action = CommandLine::Action::Export;
    if (haveCurve) return refuse(err, "con «--exportar» no se abre otro fichero");
    haveCurve = true;
    // The two increments leave `i` on SALIDA, and the caller's loop then steps past it. Both names
    // are taken as they stand, even with a leading '-'.
    result.curve = argv[++i] ? argv[i] : "";
    result.output = argv[++i] ? argv[i] : "";
    if (result.curve.empty() || result.output.empty())
        return refuse(err, "un nombre vacío no es un fichero");
    if (exportFormatOf(result.output) == ExportFormat::Unknown)
        return refuse(err, "no sé escribir " + shown(result.output) +
                               ": la salida termina en .png, .svg, .pdf o .csv");
    // Empty means accepted: the caller returns at once on anything else.
    return std::nullopt;
}

} // namespace

ExportFormat exportFormatOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder: in "out.d/curva" the dot is at 3 and the
    // slash at 5, so there is no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return ExportFormat::Unknown;
    std::string ext = path.substr(dot + 1);
    // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the cast to unsigned char.
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "png") return ExportFormat::Png;
    if (ext == "svg") return ExportFormat::Svg;
    if (ext == "pdf") return ExportFormat::Pdf;
    if (ext == "csv") return ExportFormat::Csv;
    return ExportFormat::Unknown;
}

CommandLine readCommandLine(int argc, const char* const* argv, std::ostream& out,
                            std::ostream& err) {
    CommandLine result;
    bool optionsEnded = false;
    bool haveCurve = false; // a name was given, even an empty one
    for (int i = 1; i < argc; ++i) {
        // A null entry is read as an empty name, which is refused further down.
        const std::string_view arg = argv[i] ? argv[i] : "";
        if (!optionsEnded && arg == "--version") {
            out << "trazola " TRAZOLA_VERSION "\n";
            return {CommandLine::Action::Exit, 0, {}, {}};
        }
        if (!optionsEnded && arg == "--help") {
            out << "Uso: trazola [FICHERO.tzl] | --exportar CURVA.tzl SALIDA.png|svg|pdf|csv | "
                   "--version | --help; sin opciones abre la ventana para estudiar la geometría "
                   "diferencial de curvas planas y alabeadas, con FICHERO abre esa curva como "
                   "«Cargar» (un fichero que falta o no vale se avisa y la ventana queda sin "
                   "curva), con --exportar escribe su imagen o sus datos sin abrir ventana.\n";
            return {CommandLine::Action::Exit, 0, {}, {}};
        }
        // Only the first "--" is dropped; a later one is taken as a file name.
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && arg == "--exportar") {
            if (auto refused = readExport(argc, argv, i, haveCurve, result, err)) return *refused;
            continue;
        }
        // A lone "-" fails the size test and counts as a file name.
        if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            const std::string_view name = qtOptionName(arg);
            if (contains(kQtFlags, name)) continue;
            if (contains(kQtOptionsWithValue, name)) {
                // Skipping the value keeps it from being taken for the curve: "-style fusion
                // a.tzl" opens a.tzl. If the option comes last, `i` passes argc and the loop ends.
                if (arg.find('=') == std::string_view::npos) ++i; // the value follows
                continue;
            }
            return refuse(err, "opción desconocida " + shown(arg));
        }
        // Reached by a second plain name or by one after a complete "--exportar"; the action tells
        // which message fits. A name before "--exportar" is caught in readExport.
        if (haveCurve)
            return refuse(err, result.action == CommandLine::Action::Export
                                   ? "con «--exportar» no se abre otro fichero"
                                   : "solo se abre una curva cada vez");
        if (arg.empty()) return refuse(err, "un nombre vacío no es un fichero");
        result.curve = std::string(arg);
        haveCurve = true;
    }
    // With no arguments, or only Qt's, this is still the default: the window, with no curve.
    return result;
}
