#include "app/commandline.h"

#include <string_view>

#ifndef TRAZOLA_VERSION
#define TRAZOLA_VERSION "0"
#endif

int answerCommandLine(int argc, const char* const* argv, std::ostream& out) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i] ? argv[i] : "";
        if (arg == "--version") {
            out << "trazola " TRAZOLA_VERSION "\n";
            return 0;
        }
        if (arg == "--help") {
            out << "Uso: trazola [--version | --help]; sin opciones abre la ventana para estudiar "
                   "la geometría diferencial de curvas planas y alabeadas.\n";
            return 0;
        }
    }
    return -1;
}
