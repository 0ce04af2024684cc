// Start-up and shutdown of the program.
#pragma once

#include <string>

// Sets the selected kind and construction, runs the main dialog modally and returns the exit
// code (0). With a `curve` named, the window opens and then loads that pair as "Cargar" does:
// a pair that is missing or refused shows its error box and leaves the window without a curve.
int runProgram(const std::string& curve = {});
