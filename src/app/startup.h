// Start-up and shutdown of the program.
#pragma once

// Sets the selected kind and construction, runs the main dialog modally and returns the exit
// code (0).
int runProgram();
