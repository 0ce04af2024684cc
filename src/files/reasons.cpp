/*
 * Builds the one-line text for a failed file operation, without keeping state between calls.
 * fileFailure joins the two halves: printableName walks the path, asking utf8Length at each
 * position what to keep, and systemReason looks the code up in the Spanish table before turning to
 * strerror.
 */
#include "files/reasons.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

struct Reason {
    int error;
    const char* text; // UTF-8
};

// These texts reach the message without passing through printableName, so they must be valid UTF-8
// without control characters.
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
    {kFaultFifo, "Es una tubería, no un fichero"},
    {kFaultSocket, "Es un socket, no un fichero"},
    {kFaultDevice, "Es un dispositivo, no un fichero"},
    {kFaultReadOnlyFile, "Es un fichero de solo lectura"},
    {kFaultSameAsInput, "Es uno de los ficheros que se leen"},
    {kFaultOneFileTwice, "Los dos ficheros serían uno solo"},
};

// The length of the valid UTF-8 sequence at the start of `s` (1 to 4), or 0 when it is not one
// (a stray continuation byte, a sequence cut short, an overlong form, a surrogate, a value
// beyond U+10FFFF).
std::size_t utf8Length(std::string_view s) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    // Needs a non-empty `s`; the loop in printableName ensures it.
    const unsigned char b = byte(0);
    if (b < 0x80) return 1;
    std::size_t n = 0;
    unsigned lo = 0x80, hi = 0xBF; // the range of the second byte
    if (b >= 0xC2 && b <= 0xDF)
        n = 2;
    else if (b >= 0xE0 && b <= 0xEF)
        n = 3, lo = b == 0xE0 ? 0xA0 : 0x80, hi = b == 0xED ? 0x9F : 0xBF;
    else if (b >= 0xF0 && b <= 0xF4)
        n = 4, lo = b == 0xF0 ? 0x90 : 0x80, hi = b == 0xF4 ? 0x8F : 0xBF;
    // The size test comes before byte(1), which would otherwise read past a cut sequence. E0 80
    // fails as 80 < A0 (overlong), ED A0 as A0 > 9F (a surrogate).
    if (n == 0 || s.size() < n || byte(1) < lo || byte(1) > hi) return 0;
    for (std::size_t i = 2; i < n; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return n;
}

} // namespace

std::string systemReason(int error) {
    for (const Reason& r : kSpanishReasons)
        if (r.error == error) return r.text;
    // Copied into the result at once, as a later strerror call may overwrite its buffer.
    return std::strerror(error);
}

std::string printableName(std::string_view name) {
    std::string out;
    while (!name.empty()) {
        const unsigned char b = static_cast<unsigned char>(name[0]);
        const std::size_t n = utf8Length(name);
        if (n == 0 || b < 0x20 || b == 0x7F) {
            // Backslash, x, two digits and the closing null.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
            // Drops one byte only, so the next is judged afresh: E2 41 gives "\xE2A", keeping the
            // A.
            name.remove_prefix(1);
        } else {
            out += name.substr(0, n);
            name.remove_prefix(n);
        }
    }
    return out;
}

std::string fileFailure(const std::string& path, int error) {
    return printableName(path) + ": " + systemReason(error);
}
