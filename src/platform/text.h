// Texts of the program are Windows-1252 bytes held in std::string; they are converted from
// and to QString only where they meet a Qt control.
#pragma once

#include <QString>
#include <string>

namespace platform {

// Decodes Windows-1252 bytes (the five unassigned bytes map to U+FFFD).
QString fromWin1252(const std::string& bytes);
// Encodes to Windows-1252; a character the code page does not have becomes '?', which the
// formula compiler refuses like any other character it does not allow.
std::string toWin1252(const QString& text);

} // namespace platform
