// The system's reasons in the file error boxes: Spanish for the failures a user meets, the
// system's own text for the rest, from an errno value or from the system's words.
#include "files/reasons.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <locale.h>

namespace {

// strerror's English, as LANG=C gives it and as Qt's file classes report it there.
std::string english(int error) {
    const locale_t c = ::newlocale(LC_ALL_MASK, "C", locale_t{});
    std::string text = ::strerror_l(error, c);
    ::freelocale(c);
    return text;
}

TEST(SystemReasons, TheReasonsAUserMeetsAreSpanish) {
    struct Case {
        int error;
        const char* spanish;
    };
    const Case cases[] = {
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
    for (const Case& c : cases) {
        EXPECT_EQ(systemReason(c.error), c.spanish) << english(c.error);
        EXPECT_EQ(systemReasonInSpanish(english(c.error)), c.spanish) << english(c.error);
        EXPECT_EQ(systemReasonInSpanish(std::strerror(c.error)), c.spanish) << english(c.error);
        EXPECT_EQ(systemReasonInSpanish(c.spanish), c.spanish);
    }
}

// The rest keep the system's text, and a text that is no reason of the system stays as it is.
TEST(SystemReasons, OtherReasonsKeepTheSystemsText) {
    for (int error : {EBUSY, EIO, EMFILE, ELOOP, ETXTBSY})
        EXPECT_EQ(systemReason(error), std::strerror(error)) << error;
    EXPECT_EQ(systemReasonInSpanish(english(EIO)), english(EIO));
    EXPECT_EQ(systemReasonInSpanish("no se puede escribir"), "no se puede escribir");
    EXPECT_EQ(systemReasonInSpanish(""), "");
}

} // namespace
