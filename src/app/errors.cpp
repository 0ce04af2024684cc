/*
 * Looks up the fixed text of an error code and shows it in a modal box. The lookup turns the
 * table's UTF-8 into Windows-1252, and the display turns that back into a QString for the box. An
 * empty text is the signal between the two steps: it means the code has no message, and nothing is
 * shown or played.
 */
#include "app/errors.h"

#include "app/state.h"
#include "platform/messages.h"
#include "platform/text.h"

#include "platform/dialog.h"

namespace {

struct ErrorEntry {
    int code;
    const char* text; // UTF-8 here; handed out in Windows-1252
};

// Texts exactly as the user sees them, accents, missing accents and punctuation included.
constexpr ErrorEntry kErrors[] = {
    {1, "Falta Escribir la función."},
    {2, "Ha usado mal el punto."},
    {3, "Ha escrito mal o falta escribir un número."},
    {4, "No se permite el uso del caracter\"\"."},
    {5, "Ha escrito mal la función."},
    {6, "Repase, por favor, los paréntesis."},
    {7, "Ha usado Vd. más constantes de las que puedo digerir."},
    {8, "Hay un defecto de sintaxis en la fórmula."},
    {9, "Hay un error despues de:."},
    {10, "Lo siento, no soy capaz de entender esa función."},
    {11, "Falta rellenar algún dato."},
    {12, "Las dimensiones del rango han de ser números positivos."},
    {14, "Creo que ha escrito mal un número."},
    {19, "El texto de la función parece que no contiene nada significativo."},
    {20, "Falta rellenar algún parámetro."},
    {21, "No existe curva para grabar."},
    {22, "No hay una curva dibujada para reescalar."},
    {23, "No hay una curva de esas características."},
    {24, "Alguna de las variables usadas no es válida."},
    {25, "Los límites de los parámetros deben estar ordenados y ser distintos."},
    {26, "El factor debe ser mayor que cero."},
    {27, "El fichero es de otro tipo o no se encuentra."},
    {28, "No se ha podido analizar una función."},
    {29, "Alguna fórmula es demasiado larga."},
    {30, "No hay suficiente memoria para ejecutar el programa"},
    {31, "Algún array se ha salido de rango."},
    {32, "El fichero seleccionado para cargar no existe."},
    {128, "La altura de la figura quedará desproporcionada. Pruebe a reducir el dominio"},
    {129, "Se han producido demasiados errores de rebosamiento. Reduzca el dominio, o mejore la "
          "función"},
};

} // namespace

// Scans the table from the top. The codes are distinct but have gaps, so the code cannot serve as
// an index: 14 follows 12, and 13 runs through the whole table and comes back empty.
std::string errorText(int code) {
    for (const auto& e : kErrors)
        if (e.code == code) return platform::toWin1252(QString::fromUtf8(e.text));
    return {};
}

// The length is counted in Windows-1252, one byte per character, so the cut at 200 cannot split an
// accented letter as it could in UTF-8. The empty check comes before the first sound, so a code
// without text stays silent.
void showError(std::int16_t code) {
    std::string buffer = errorText(code); // at most 200 characters, as the box buffer holds
    if (buffer.empty()) return;
    if (buffer.size() > 200) buffer.resize(200);
    platform::playSound(platform::Sound::Stop);
    platform::showMessageBox(static_cast<QWidget*>(AppState.activeDialog),
                             platform::fromWin1252(buffer), QString::fromUtf8("¡¡¡ ERROR !!!"),
                             platform::MessageIcon::Stop);
    platform::playSound(platform::Sound::Beep);
}
