// Whole files read and written through the system's calls, with the reason for every failure
// (files/reasons.h: in Spanish where a user meets it). Every file the program writes goes
// through writeFiles. No Qt here.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>
#include <vector>

// True when something exists at `path` (a file, or anything else the system can name).
bool pathExists(const std::string& path);

// The fault of `path` as a file to read, found without opening it: 0 for a regular file (also
// through links), the errno of the look (ENOENT when nothing is there), EISDIR, or
// kFaultFifo, kFaultSocket, kFaultDevice. A pipe or a device is never opened, so it can
// neither block nor act.
int readableFileFault(const std::string& path);

// Reads at most `limit` + 1 bytes of the regular file at `path` into `bytes` (one byte more
// than a valid file can have, so a longer file shows as too long without being read whole).
// Anything that is not a regular file is refused before it is opened (readableFileFault).
// Returns 0 on success, else the errno or FileFault of the failure.
int readFileBytes(const std::string& path, std::size_t limit, std::string& bytes);

// One file to write: its name (bytes, as the system takes them) and its whole content.
struct FileOutput {
    std::string path;
    std::string bytes;
};

// Writes one file, or a pair that changes as a whole; `readFrom` names the files the output
// was made from, which it may not overwrite. Nothing changes unless everything is written:
//  - Refused before anything is written: a target that is a directory, a pipe, a socket or a
//    device (directly or through links), a file without any write permission, a file of
//    `readFrom`, two targets that are one file, a folder that is missing or not writable.
//  - A link is written through: its target gets the bytes, the link stays.
//  - Each file is written to a new temporary beside its (final) target, with the target's
//    permission bits and owner when it exists (else what the umask allows), then its data
//    synced; a failure in the data, the sync or the close (ENOSPC and EDQUOT included)
//    removes the temporaries and leaves the targets as they were.
//  - Then each temporary takes its target's place: exchanged with the old file
//    (renameat2 RENAME_EXCHANGE), so that when the second place fails the first is exchanged
//    back and both old files stay byte for byte. Where the file system cannot exchange, the
//    old file is kept under a hard link while the new one is renamed over it, and put back
//    from there; where it cannot link either, the files are renamed from the last to the
//    first (the pair gives its description first, so that a failure leaves the old
//    description).
//  - After the renames the folders are synced, so that the new names survive a crash.
// Returns an empty text on success, else "<printable path>: <reason>" (fileFailure).
std::string writeFiles(const std::vector<FileOutput>& outputs,
                       const std::vector<std::string>& readFrom = {});

// The system calls the writer makes, so that a test can produce the faults a machine seldom
// gives on demand (a quota, a failing sync or close, a rename that fails between the two files
// of a pair, a file system that cannot exchange). Each returns what the system call returns
// and sets errno as it does; `exchange` is renameat2 with RENAME_EXCHANGE.
struct WriterCalls {
    ssize_t (*write)(int fd, const void* data, std::size_t size);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
    int (*exchange)(const char* from, const char* to);
};
extern WriterCalls writerCalls;
// The system's own calls, to put back after a test.
extern const WriterCalls kSystemWriterCalls;
