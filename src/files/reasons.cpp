/*
 * Translates errno values to Spanish through one table, searched by number or by the system's own
 * wording of each entry; whatever the table lacks keeps the system's text.
 */
#include "files/reasons.h"

#include <cerrno>
#include <clocale>
#include <cstring>
#include <locale.h>

namespace {

struct Reason {
    int error;
    const char* text; // UTF-8
};

// Both lookups read this table, so a new row serves them both.
constexpr Reason kSpanishReasons[] = {
    {EISDIR, "Es un directorio"},
    {EACCES, "Permiso denegado"},
    {EPERM, "Operación no permitida"},
    {ENOENT, "No existe el fichero o el directorio"},
    {ENOTDIR, "No es un directorio"},
    {ENOSPC, "No queda espacio en el dispositivo"},
    {EDQUOT, "Se ha excedido la cuota de disco"},
    {EROFS, "Sistema de ficheros de solo lectura"},
    {ENAMETOOLONG, "Nombre de fichero demasiado largo"},
};

// strerror's text of `error` in the C locale, the English that LANG=C shows.
std::string englishText(int error) {
    // Created once, on the first call, and never freed; if newlocale fails, strerror's
    // current-language text stands in.
    static const locale_t c = ::newlocale(LC_ALL_MASK, "C", locale_t{});
    return c ? ::strerror_l(error, c) : std::strerror(error);
}

} // namespace

std::string systemReason(int error) {
    for (const Reason& r : kSpanishReasons)
        if (r.error == error) return r.text;
    return std::strerror(error);
}

std::string systemReasonInSpanish(const std::string& text) {
    // The wording is regenerated per entry, so "Is a directory" matches EISDIR and gives "Es un
    // directorio".
    for (const Reason& r : kSpanishReasons)
        if (text == std::strerror(r.error) || text == englishText(r.error)) return r.text;
    return text;
}
