// The two options of the program's command line, read before any window exists so that they
// work without a display.
#pragma once

#include <ostream>

// With "--version" or "--help" among the arguments, writes one line to `out` ("trazola" and
// the version, or how to call the program) and returns the exit code 0; otherwise returns -1
// and the program starts as usual (other arguments are left to Qt).
int answerCommandLine(int argc, const char* const* argv, std::ostream& out);
