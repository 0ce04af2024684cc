// Whole files read and written through the system's calls, with the system's reason for every
// failure (files/reasons.h: in Spanish where a user meets it). No Qt here.
#pragma once

#include <cstddef>
#include <string>

// True when something exists at `path` (a file, or anything else the system can name).
bool pathExists(const std::string& path);

// Reads at most `limit` + 1 bytes of the file at `path` into `bytes` (one byte more than a
// valid file can have, so a longer file shows as too long without being read whole).
// Never waits for a writer: a pipe or a terminal gives what it holds at once.
// Returns an empty text on success, else the system's reason.
std::string readFileBytes(const std::string& path, std::size_t limit, std::string& bytes);

// Writes two files so that neither target is touched unless both are written whole: each is
// written to a new temporary file beside its target and flushed to the disk, and only then
// are both renamed into place. On failure the temporaries are removed and the targets keep
// what they held. New files get the permissions the user's umask allows. Returns an empty
// text on success, else "<path>: <the system's reason>".
std::string writeFilePair(const std::string& firstPath, const std::string& firstBytes,
                          const std::string& secondPath, const std::string& secondBytes);

// Writes one file the same way: to a new temporary beside it, flushed, then renamed into
// place, so a failed write leaves the target as it was. Returns an empty text on success,
// else "<path>: <the system's reason>".
std::string writeFileAtomic(const std::string& path, const std::string& bytes);
