// The numbered error messages: the program's complete vocabulary of user-visible errors.
#pragma once

#include <cstdint>
#include <string>

// The fixed text of an error code in Windows-1252, or an empty text for a code without one.
std::string errorText(int code);

// Shows the text of `code` in a modal box captioned "¡¡¡ ERROR !!!" with the stop icon, owned
// by AppState.activeDialog: a stop sound before the box, a beep after it. A code without
// text (0, 13, 15..18, 33..127, ...) does nothing at all. Never decides what happens next.
void showError(std::int16_t code);
