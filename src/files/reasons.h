// The reasons for a failed file operation, as every message of the program gives them: in
// Spanish for the faults a user meets (a directory in the way, no permission, nothing at that
// name, a full disk or quota, a read-only file system, a name too long, a file where a
// directory should be, and the faults of our own below), the system's own text for the rest.
// The same words whatever the system's language and whatever the format being written.
// No Qt here.
#pragma once

#include <string>
#include <string_view>

// The faults the writer and the reader find themselves, with no errno of the system: values
// below zero, so that they never meet one.
enum FileFault : int {
    kFaultFifo = -1,         // a named pipe where a file was expected
    kFaultSocket = -2,       // a socket
    kFaultDevice = -3,       // a character or block device
    kFaultReadOnlyFile = -4, // a file without any permission to write
    kFaultSameAsInput = -5,  // the output is one of the files being read
    kFaultOneFileTwice = -6, // two outputs that are one file
};

// The reason for the errno value or FileFault `error`.
std::string systemReason(int error);

// A file name (bytes, as the system holds it) as a message shows it: valid UTF-8 kept, every
// byte that is not part of it and every control character written as \xHH ("a\xFF.svg",
// "dos\x0Alineas"), so that a message is always one readable line of text.
std::string printableName(std::string_view name);

// "<printable path>: <reason>", the form every failed read or write is told in.
std::string fileFailure(const std::string& path, int error);
