/*
 * Turns error codes into Spanish messages through one fixed table and shows them in a stop box
 * framed by two sounds. While a QuietErrors guard lives, showError records the code in the
 * innermost guard instead; the guards form a stack linked through their outer pointers. The
 * zero-filled allocation relies on the same path: when memory runs out, it shows its message and
 * ends the program.
 */
#include "state/errors.h"

#include "platform/dialog.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "state/state.h"

#include <cstdlib>

namespace {

struct ErrorEntry {
    ErrorCode code;
    const char* text; // UTF-8 here; handed out in Windows-1252
};

// Texts exactly as the user sees them, accents, missing accents and punctuation included.
constexpr ErrorEntry kErrors[] = {
    {kMissingFunction, "Falta Escribir la función."},
    {kMisusedPoint, "Ha usado mal el punto."},
    {kBadNumber, "Ha escrito mal o falta escribir un número."},
    {kForbiddenCharacter, "No se permite el uso del caracter\"\"."},
    {kBadFunction, "Ha escrito mal la función."},
    {kParentheses, "Repase, por favor, los paréntesis."},
    {kTooManyConstants, "Ha usado Vd. más constantes de las que puedo digerir."},
    {kSyntaxFault, "Hay un defecto de sintaxis en la fórmula."},
    {kErrorAfter, "Hay un error despues de:."},
    {kNotUnderstood, "Lo siento, no soy capaz de entender esa función."},
    {kMissingData, "Falta rellenar algún dato."},
    {kRangeNotPositive, "Las dimensiones del rango han de ser números positivos."},
    {kMistypedNumber, "Creo que ha escrito mal un número."},
    {kNothingMeaningful, "El texto de la función parece que no contiene nada significativo."},
    {kMissingParameter, "Falta rellenar algún parámetro."},
    {kNoCurveToSave, "No existe curva para grabar."},
    {kNoCurveToRescale, "No hay una curva dibujada para reescalar."},
    {kNoSuchCurve, "No hay una curva de esas características."},
    {kInvalidVariable, "Alguna de las variables usadas no es válida."},
    {kLimitsNotOrdered, "Los límites de los parámetros deben estar ordenados y ser distintos."},
    {kFactorNotPositive, "El factor debe ser mayor que cero."},
    {kWrongFile, "El fichero es de otro tipo o no se encuentra."},
    {kCannotAnalyse, "No se ha podido analizar una función."},
    {kFormulaTooLong, "Alguna fórmula es demasiado larga."},
    {kOutOfMemory, "No hay suficiente memoria para ejecutar el programa"},
    {kIndexOutOfRange, "Algún array se ha salido de rango."},
    {kFileToLoadMissing, "El fichero seleccionado para cargar no existe."},
    {kDisproportionate,
     "La altura de la figura quedará desproporcionada. Pruebe a reducir el dominio"},
    {kTooManyOverflows,
     "Se han producido demasiados errores de rebosamiento. Reduzca el dominio, o mejore la "
     "función"},
    {kNotANumber, "%1: «%2» no es un número."},
};

} // namespace

// A linear search; a code without an entry, such as 13, falls through to the empty string, which
// showError takes as nothing to show.
std::string errorText(int code) {
    for (const auto& e : kErrors)
        if (e.code == code) return platform::toWin1252(QString::fromUtf8(e.text));
    return {};
}

namespace {
// The stop sound, the box over the dialog the user is working in, then a beep.
void showStopBox(const QString& text) {
    platform::playSound(platform::Sound::Stop);
    platform::showMessageBox(static_cast<QWidget*>(AppState.activeDialog), text,
                             QString::fromUtf8("¡¡¡ ERROR !!!"), platform::MessageIcon::Stop);
    platform::playSound(platform::Sound::Beep);
}
} // namespace

namespace {
QuietErrors* quietErrors = nullptr; // the innermost guard alive
} // namespace

// The initialiser saves the previous innermost guard before the body replaces it.
QuietErrors::QuietErrors() : outer_(quietErrors) {
    quietErrors = this;
}

// Restoring the saved pointer is right only if guards die in reverse order of creation, as local
// variables do.
QuietErrors::~QuietErrors() {
    quietErrors = outer_;
}

void showError(std::int16_t code) {
    std::string buffer = errorText(code); // at most 200 characters, as the box buffer holds
    // Tested before the guard, so a code without text is never recorded as a first code.
    if (buffer.empty()) return;
    if (quietErrors && code != kOutOfMemory) {
        // Later codes leave the first in place: after 5 and then 6, firstCode() still gives 5.
        if (quietErrors->first_ == 0) quietErrors->first_ = code;
        return;
    }
    // Windows-1252 uses one byte per character, so cutting by bytes cannot split a letter.
    if (buffer.size() > 200) buffer.resize(200);
    showStopBox(platform::fromWin1252(buffer));
}

void showNotANumber(std::string_view field, std::string_view text) {
    constexpr std::size_t kShownMax = 60;
    QString shown = platform::fromWin1252(std::string(text.substr(0, kShownMax)));
    // Exactly 60 characters are shown whole; the ellipsis appears from 61 on.
    if (text.size() > kShownMax) shown += QChar(0x2026);
    const QString name = QString::fromUtf8(field.data(), static_cast<qsizetype>(field.size()));
    // Both values go into a single arg call, so a "%1" or "%2" typed by the user stays as typed.
    showStopBox(platform::fromWin1252(errorText(kNotANumber)).arg(name, shown));
}

// Callers need no null check. Count and size should be non-zero, because calloc may return null
// for an empty request, which is treated here as lack of memory.
void* allocateZeroed(std::size_t count, std::size_t size) {
    void* p = std::calloc(count, size);
    if (!p) {
        showError(kOutOfMemory);
        std::exit(0);
    }
    return p;
}

void releaseZeroed(void* p) {
    std::free(p);
}

void showFileError(const std::string& text) {
    showStopBox(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}
